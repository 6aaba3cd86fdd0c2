/*
 * Keeps events on disk with one SQLite connection per object. The constructor opens the file and
 * sets the journal and sync settings by Mode. For a writable mode it then creates both tables in
 * one immediate transaction and, the first time, a random queue id with a count of "0". Events
 * live in the events table keyed by an autoincrement seq. The state table holds the queue id, a
 * running "count" and a "last" record, which Append and Remove update in the same transaction as
 * the rows they change. Every failure becomes a QueueError naming the file, and any open
 * transaction is rolled back first.
 */
#include "bridge/event_queue.h"

#include <sqlite3.h>

#include <chrono>
#include <random>
#include <thread>

#include "common/fields.h"

namespace till::bridge {
namespace {

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // A failed prepare leaves stmt_ null, so operator bool reports it; sqlite3_finalize accepts a
    // null statement.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string NewQueueId() {
  std::random_device random;
  char text[17];
  // Two draws printed as eight hex digits each fill 16 characters; the 17th byte holds the
  // terminator.
  std::snprintf(text, sizeof text, "%08x%08x", random(), random());
  return text;
}

// The two connections of the bridge take turns at writing, each for well under a millisecond.
// SQLite's own busy wait sleeps up to 100 ms at a time, which would hold an event back that
// long; this one looks again every 100 microseconds, for up to 10 seconds.
int WaitBriefly(void*, int attempts) {
  // 100000 attempts of 100 microseconds make the 10 seconds; returning 0 makes SQLite give up with
  // SQLITE_BUSY.
  if (attempts >= 100000) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

// Both statements sit in one string because sqlite3_exec runs them one after the other.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"  // AUTOINCREMENT: a seq is never handed out twice
    " time_ms INTEGER NOT NULL, ecr INTEGER NOT NULL, set_no INTEGER NOT NULL,"
    " code INTEGER NOT NULL, text BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS state(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

}  // namespace

EventQueue::EventQueue(const std::filesystem::path& file, Mode mode) : file_(file) {
  const int flags =
      mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // NOMUTEX is enough because a queue object is used by one thread only; a failed open can still
  // allocate a handle, which is why it is closed, and a null handle means SQLite could not
  // allocate one.
  if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw QueueError("Cannot open the queue \"" + file.string() + "\": " + text);
  }
  sqlite3_busy_handler(db_, &WaitBriefly, nullptr);
  if (mode != Mode::ReadOnly) {
    Exec("PRAGMA journal_mode=WAL");
    if (mode == Mode::Durable) {
      Exec("PRAGMA synchronous=FULL");
      // Checkpoints are the other connection's work, so that storing an event never waits
      // for one.
      Exec("PRAGMA wal_autocheckpoint=0");
    } else {
      Exec("PRAGMA synchronous=NORMAL");
      Exec("PRAGMA journal_size_limit=67108864");
    }
    // Taking the write lock before looking for the id means two openers of a new file cannot both
    // create one.
    Exec("BEGIN IMMEDIATE");
    Exec(kSchema);
    if (!State("queue_id")) {
      SetState("queue_id", NewQueueId());
      SetState("count", "0");
    }
    Exec("COMMIT");
  }
  // In ReadOnly mode nothing is created, so a database that no writable queue has set up makes the
  // constructor throw.
  const auto id = State("queue_id");
  if (!id) throw QueueError("The queue \"" + file.string() + "\" has no queue id");
  queueId_ = *id;
}

EventQueue::~EventQueue() { sqlite3_close(db_); }

void EventQueue::Fail(const std::string& what) const {
  // sqlite3_errmsg describes the most recent call, so Fail must follow the failing call directly.
  throw QueueError("Queue \"" + file_.string() + "\": " + what + ": " + sqlite3_errmsg(db_));
}

void EventQueue::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    // A failed statement inside a transaction must not leave it open for the next call.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw QueueError("Queue \"" + file_.string() + "\": " + sql + ": " + text);
  }
}

// Reads the stored counter instead of counting rows, so its cost does not grow with the queue; a
// missing key counts as 0.
int64_t EventQueue::CountLocked() {
  const auto count = State("count");
  return count ? std::stoll(*count) : 0;
}

EventQueue::AppendResult EventQueue::Append(std::vector<HubEvent>& events, int64_t limit) {
  AppendResult result;
  if (events.empty()) return result;
  Exec("BEGIN IMMEDIATE");
  try {
    const int64_t count = CountLocked();
    std::size_t room = events.size();
    // With limit 1000, count 998 and 5 events, room is min(2, 5) = 2, so 2 are stored and 3
    // dropped; a count already above the limit clamps room to 0, and limit 0 keeps every event.
    if (limit > 0) room = std::size_t(std::max<int64_t>(0, std::min<int64_t>(limit - count, int64_t(room))));
    Statement insert(db_, "INSERT INTO events(time_ms, ecr, set_no, code, text) VALUES(?,?,?,?,?)");
    if (!insert) Fail("insert");
    for (std::size_t i = 0; i < room; ++i) {
      HubEvent& e = events[i];
      sqlite3_bind_int64(insert.get(), 1, e.timeMs);
      sqlite3_bind_int(insert.get(), 2, e.ecr);
      sqlite3_bind_int(insert.get(), 3, e.set);
      sqlite3_bind_int(insert.get(), 4, e.code);
      // SQLITE_STATIC is enough because e.text is not touched while sqlite3_step reads it.
      sqlite3_bind_blob(insert.get(), 5, e.text.data(), int(e.text.size()), SQLITE_STATIC);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) Fail("insert");
      sqlite3_reset(insert.get());
      // seq is the INTEGER PRIMARY KEY, so the last rowid is the seq just given to this event.
      e.seq = sqlite3_last_insert_rowid(db_);
    }
    result.stored = room;
    result.dropped = events.size() - room;
    if (room > 0) {
      const HubEvent& last = events[room - 1];
      SetState("count", std::to_string(count + int64_t(room)));
      // LastStored reads these values back by position, 1 to 5.
      SetState("last", std::to_string(last.seq) + ";" + std::to_string(last.timeMs) + ";" +
                           std::to_string(last.ecr) + ";" + std::to_string(last.set) + ";" +
                           std::to_string(last.code) + ";");
    }
    Exec("COMMIT");
  } catch (...) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The rollback undoes every row of the batch, so no event keeps a seq that was never
    // committed.
    for (HubEvent& e : events) e.seq = 0;
    throw;
  }
  return result;
}

std::vector<HubEvent> EventQueue::ReadAfter(int64_t afterSeq, int limit) {
  Statement select(
      db_, "SELECT seq, time_ms, ecr, set_no, code, text FROM events WHERE seq > ? ORDER BY seq LIMIT ?");
  if (!select) Fail("read");
  sqlite3_bind_int64(select.get(), 1, afterSeq);
  sqlite3_bind_int(select.get(), 2, limit);
  std::vector<HubEvent> out;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    HubEvent e;
    e.seq = sqlite3_column_int64(select.get(), 0);
    e.timeMs = sqlite3_column_int64(select.get(), 1);
    e.ecr = uint8_t(sqlite3_column_int(select.get(), 2));
    e.set = uint8_t(sqlite3_column_int(select.get(), 3));
    e.code = uint8_t(sqlite3_column_int(select.get(), 4));
    const auto* data = static_cast<const char*>(sqlite3_column_blob(select.get(), 5));
    // An empty blob yields a null pointer with size 0; the length from sqlite3_column_bytes keeps
    // any zero bytes in the text.
    e.text.assign(data ? data : "", std::size_t(sqlite3_column_bytes(select.get(), 5)));
    out.push_back(std::move(e));
  }
  // Only SQLITE_DONE means every row was read; any other code ends the loop as an error.
  if (rc != SQLITE_DONE) Fail("read");
  return out;
}

void EventQueue::Remove(const std::vector<int64_t>& seqs) {
  if (seqs.empty()) return;
  Exec("BEGIN IMMEDIATE");
  try {
    Statement remove(db_, "DELETE FROM events WHERE seq = ?");
    if (!remove) Fail("remove");
    int64_t removed = 0;
    for (int64_t seq : seqs) {
      sqlite3_bind_int64(remove.get(), 1, seq);
      if (sqlite3_step(remove.get()) != SQLITE_DONE) Fail("remove");
      // sqlite3_changes counts only rows actually deleted, so for seqs {5, 5, 9} with 9 already
      // gone the count drops by 1.
      removed += sqlite3_changes(db_);
      sqlite3_reset(remove.get());
    }
    // The counter changes in the same transaction as the rows, so it cannot drift from them after
    // a failure.
    SetState("count", std::to_string(CountLocked() - removed));
    Exec("COMMIT");
  } catch (...) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

int64_t EventQueue::Count() { return CountLocked(); }

std::optional<HubEvent> EventQueue::LastStored() {
  const auto last = State("last");
  if (!last) return std::nullopt;
  HubEvent e;
  e.seq = std::stoll(GetField(*last, 1));
  e.timeMs = std::stoll(GetField(*last, 2));
  e.ecr = uint8_t(std::stoi(GetField(*last, 3)));
  e.set = uint8_t(std::stoi(GetField(*last, 4)));
  e.code = uint8_t(std::stoi(GetField(*last, 5)));
  return e;
}

void EventQueue::SetState(const std::string& key, const std::string& value) {
  // The key is the primary key, so writing an existing key replaces its value.
  Statement upsert(db_, "INSERT OR REPLACE INTO state(key, value) VALUES(?, ?)");
  if (!upsert) Fail("state");
  sqlite3_bind_text(upsert.get(), 1, key.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(upsert.get(), 2, value.c_str(), -1, SQLITE_STATIC);
  if (sqlite3_step(upsert.get()) != SQLITE_DONE) Fail("state " + key);
}

std::optional<std::string> EventQueue::State(const std::string& key) {
  Statement select(db_, "SELECT value FROM state WHERE key = ?");
  if (!select) Fail("state");
  sqlite3_bind_text(select.get(), 1, key.c_str(), -1, SQLITE_STATIC);
  const int rc = sqlite3_step(select.get());
  if (rc == SQLITE_ROW)
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0)));
  if (rc != SQLITE_DONE) Fail("state " + key);
  return std::nullopt;
}

}  // namespace till::bridge
