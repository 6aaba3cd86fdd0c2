/*
 * Runs the ECR search on a worker thread. The setters are refused while the thread runs, and they
 * fix the link factory, port, number range, speeds, found mark and pass count. Start launches
 * Execute, which builds its own link, clears the found marks and repeats ScanOnce until terminated
 * or until the pass count is reached. Probe takes one number at one speed, writes any answer into
 * the table under the lock and posts a text to the bounded queue that the window drains with
 * TakeMessage. RefreshList ages the found marks, and WaitFor and Running watch running_, which
 * Execute clears last.
 */
#include "server/line/search_engine.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "common/fields.h"
#include "server/line/link_result.h"
#include "server/line/short_block_check.h"
#include "server/line/simple_com_object.h"

namespace till::hub {

namespace {

// An answer longer than a ready ECR's short block is an online request.
constexpr std::size_t kInLineMaxLen = 7;

// from_chars takes no sign or leading space, and ptr != end rejects trailing text: "9600" gives
// 9600, while "9600 ", "-1", "0" or an overflow throw invalid_argument.
uint32_t SpeedFromText(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value == 0) {
    throw std::invalid_argument("'" + text + "' is not a valid integer value");
  }
  return value;
}

// The result table has a record for each logical number and no more.
void CheckEcrNo(int ecrNo) {
  // Keeps the numbers so that ecrNo - 1 always indexes the 99-record table.
  if (ecrNo < 1 || ecrNo > 99) {
    throw std::out_of_range("ECR number " + std::to_string(ecrNo) + " is not in 1..99");
  }
}

}  // namespace

// The default factory gives each run a fresh TSimpleComObject.
TSearchEngine::TSearchEngine() : linkClass_([] { return std::make_unique<TSimpleComObject>(); }) {}

TSearchEngine::~TSearchEngine() { Stop(); }

void TSearchEngine::CheckIdle() const {
  std::lock_guard guard(lock_);
  if (running_) throw std::logic_error(std::string(kScanIsRunning));
}

void TSearchEngine::SetLinkClass(LinkClass linkClass) {
  CheckIdle();
  linkClass_ = std::move(linkClass);
}

void TSearchEngine::SetWindow(TSearchWindow* window) {
  CheckIdle();
  window_ = window;
}

void TSearchEngine::SetPortName(const std::string& portName) {
  CheckIdle();
  portName_ = portName;
}

void TSearchEngine::SetDevicePath(const std::string& devicePath) {
  CheckIdle();
  devicePath_ = devicePath;
}

void TSearchEngine::SetFirst(int ecrNo) {
  CheckIdle();
  CheckEcrNo(ecrNo);
  first_ = ecrNo;
}

void TSearchEngine::SetLast(int ecrNo) {
  CheckIdle();
  CheckEcrNo(ecrNo);
  last_ = ecrNo;
}

void TSearchEngine::SetFoundMark(int value) {
  CheckIdle();
  foundMark_ = value;
}

void TSearchEngine::SetSpeeds(const std::vector<std::string>& speeds) {
  CheckIdle();
  speeds_ = speeds;
}

void TSearchEngine::SetPasses(int passes) {
  CheckIdle();
  passes_ = passes;
}

void TSearchEngine::Start() {
  {
    // running_ is claimed under the lock before the thread exists, so a second Start in between
    // throws instead of launching twice.
    std::lock_guard guard(lock_);
    if (running_) throw std::logic_error(std::string(kScanIsRunning));
    running_ = true;
  }
  if (thread_.joinable()) thread_.join();  // a thread that ended by itself
  // Reset only after the old thread is joined, so that a Terminate meant for the previous run does
  // not stop this one.
  terminated_ = false;
  try {
    thread_ = std::thread([this] { Execute(); });
  } catch (...) {
    // When the thread cannot be created, running_ is cleared so that a later Start is not refused.
    std::lock_guard guard(lock_);
    running_ = false;
    throw;
  }
}

// Only sets the flag; ScanOnce reads it before each speed and each number, so the Probe in
// progress completes.
void TSearchEngine::Terminate() { terminated_ = true; }

void TSearchEngine::Stop() {
  Terminate();
  if (thread_.joinable()) thread_.join();
}

bool TSearchEngine::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  // The predicate covers spurious wake-ups and returns true at once when no search runs.
  return ended_.wait_for(guard, timeout, [this] { return !running_; });
}

bool TSearchEngine::Running() const {
  std::lock_guard guard(lock_);
  return running_;
}

bool TSearchEngine::TakeMessage(std::string& text) {
  std::lock_guard guard(lock_);
  if (messages_.empty()) return false;
  text = std::move(messages_.front());
  messages_.pop_front();
  return true;
}

std::vector<TFoundEcr> TSearchEngine::RefreshList() {
  std::vector<TFoundEcr> found;
  std::lock_guard guard(lock_);
  for (std::size_t i = 0; i < table_.size(); ++i) {
    TECR_Record& record = table_[i];
    if (record.Found <= 0) continue;
    // Table slot i holds ECR i + 1. With the mark at 10, an ECR that answers once and then never
    // again is listed by the next 10 calls and not by the 11th.
    found.push_back({static_cast<int>(i) + 1, record});
    --record.Found;
  }
  return found;
}

TECR_Record TSearchEngine::Record(int ecrNo) const {
  std::lock_guard guard(lock_);
  // at() throws std::out_of_range for a number outside 1..99.
  return table_.at(static_cast<std::size_t>(ecrNo - 1));
}

void TSearchEngine::Post(const std::string& text) {
  {
    std::lock_guard guard(lock_);
    // When the queue is full the oldest text is dropped, so a slow reader loses old lines rather
    // than new ones.
    if (messages_.size() >= kMaxMessages) messages_.pop_front();
    messages_.push_back(text);
  }
  // Called after the lock is released, so the window may call TakeMessage from this callback
  // without deadlocking on the non-recursive mutex.
  if (window_) window_->MessagePosted();
}

std::vector<uint32_t> TSearchEngine::SpeedValues() const {
  std::vector<uint32_t> values;
  // Throws on the first bad text; Execute catches this, posts it and the run ends.
  for (const std::string& text : speeds_) values.push_back(SpeedFromText(text));
  return values;
}

void TSearchEngine::Execute() {
  std::unique_ptr<TBasicCommunicationObject> link;
  try {
    {
      std::lock_guard guard(lock_);
      // Clears marks left by an earlier run, so RefreshList shows only this run's answers.
      for (TECR_Record& record : table_) record.Found = 0;
    }
    if (linkClass_) link = linkClass_();
    if (!link) throw std::logic_error("Communication object not assigned");
    // Long blocks are refused, which leaves the ECR's online request unacknowledged.
    link->OnCheckBlock = ShortBlockCheck();
    link->SetSpeed(kStartSpeed);
    link->PortName = portName_;
    link->DevicePath = devicePath_.empty() ? DevicePathFor(portName_, {}) : devicePath_;
    const std::vector<uint32_t> speeds = SpeedValues();
    // Without a speed or a number a pass does nothing, and repeating it would only spin.
    if (!speeds.empty() && first_ <= last_) {
      // With passes_ = 2, pass 1 scans and continues, pass 2 scans and breaks; with 0 only a stop
      // ends the loop.
      for (int pass = 1; ScanOnce(*link, speeds); ++pass) {
        if (passes_ > 0 && pass >= passes_) break;
      }
    }
  } catch (const std::exception& e) {
    // Any std::exception, including invalid speeds or port errors, ends the run as a posted
    // message.
    Post(std::string("Exception !\r\n") + e.what());
  }
  link.reset();  // closes the port with a free frame
  // Called while running_ is still true, as the window interface promises.
  if (window_) window_->SearchEnded();
  {
    std::lock_guard guard(lock_);
    running_ = false;
  }
  // Notified after the lock is released; WaitFor's predicate sees running_ false.
  ended_.notify_all();
}

bool TSearchEngine::ScanOnce(TBasicCommunicationObject& link, const std::vector<uint32_t>& speeds) {
  for (uint32_t speed : speeds) {
    if (terminated_) return false;
    // The port is closed and reopened so that each speed starts on a freshly opened port; before
    // the first speed the port is not yet open.
    link.Close(false);
    link.SetSpeed(speed);
    link.Open();
    for (int n = first_; n <= last_; ++n) {
      if (terminated_) return false;
      Probe(link, n, speed);
    }
    // Releases the last ECR taken before the speed changes.
    link.FreeEcr();
  }
  return !terminated_;
}

void TSearchEngine::Probe(TBasicCommunicationObject& link, int ecrNo, uint32_t speed) {
  std::string block;
  const LinkResult result = link.TakeEcr(ecrNo, block, kMaxBlock);
  std::string status = "None";
  // A refused answer still proves the ECR is there. Example: a 5-byte block is accepted as
  // "InLine", and a 20-byte block is refused as "OnLine".
  if (result == lrOK || result == lrRefused) {
    const std::string mode = block.size() > kInLineMaxLen ? "OnLine" : "InLine";
    {
      std::lock_guard guard(lock_);
      TECR_Record& record = table_[static_cast<std::size_t>(ecrNo - 1)];
      record.Speed = speed;
      record.SerNum = GetField(block, 1);
      record.Mode = mode;
      record.Found = foundMark_;
    }
    // Frees the ECR after any answer, refused or not.
    link.FreeEcr();
    status = mode;
  }
  char text[96];
  // speed is cast to int to match %d.
  std::snprintf(text, sizeof text, "Testing for ECR %d at speed %d ... %s", ecrNo, static_cast<int>(speed),
                status.c_str());
  Post(text);
}

}  // namespace till::hub
