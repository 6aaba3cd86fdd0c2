#pragma once
// The bridge's on-disk queue: an SQLite database in WAL mode. An event is stored (and synced)
// when it arrives from Tillhub and removed only when the broker has acknowledged it, so neither
// a broker that is away nor a bridge that restarts loses one. Each thread opens its own queue
// object on the same file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/hub_event.h"

struct sqlite3;

namespace till::bridge {

class QueueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EventQueue {
 public:
  enum class Mode {
    Durable,   // every commit is synced: for the events that arrive
    Relaxed,   // commits survive the process, not a power cut: for removals and state
    ReadOnly,  // the status command
  };

  // Opens the database, creating it (with a new queue id) when it is missing. Throws QueueError
  // with the path and SQLite's text.
  EventQueue(const std::filesystem::path& file, Mode mode);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Random, made when the database was created; part of every event id.
  const std::string& QueueId() const { return queueId_; }

  struct AppendResult {
    std::size_t stored = 0;
    std::size_t dropped = 0;  // refused because the queue holds `limit` events (0: no limit)
  };
  // Stores the events in one transaction, in order, and gives each its seq; those beyond the
  // limit are dropped (their seq stays 0).
  AppendResult Append(std::vector<HubEvent>& events, int64_t limit);
  // Up to `limit` events with a seq above `afterSeq`, oldest first.
  std::vector<HubEvent> ReadAfter(int64_t afterSeq, int limit);
  // Removes the events in one transaction; seqs no longer stored are skipped.
  void Remove(const std::vector<int64_t>& seqs);
  int64_t Count();
  // The newest event ever stored (its text is not kept), nullopt before the first one.
  std::optional<HubEvent> LastStored();

  // Small named values the status command shows (broker and hub state).
  void SetState(const std::string& key, const std::string& value);
  std::optional<std::string> State(const std::string& key);

  const std::filesystem::path& File() const { return file_; }

 private:
  void Exec(const char* sql);
  [[noreturn]] void Fail(const std::string& what) const;
  int64_t CountLocked();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::string queueId_;
};

}  // namespace till::bridge
