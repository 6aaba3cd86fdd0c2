#pragma once
// The ECR search: a worker thread with a link of its own takes every logical number of a range
// at every chosen speed, again and again until stopped, and records who answers, at which
// speed and how. Each try is reported as a text through a bounded message queue.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/line/basic_communication_object.h"

namespace till::hub {

inline constexpr std::string_view kScanIsRunning = "Scan is running !";

// What the search's window hears from the thread. Both calls come from the search thread.
class TSearchWindow {
 public:
  virtual ~TSearchWindow() = default;
  virtual void MessagePosted() = 0;  // a message waits in the queue
  // The thread is about to end, however it ended; Running() is still true here.
  virtual void SearchEnded() {}
};

struct TECR_Record {
  uint32_t Speed = 0;  // of the last answer
  std::string Mode;    // "InLine" or "OnLine"
  std::string SerNum;  // the answer's first field
  int Found = 0;       // 0 = not found; set to the found-mark value by an answer
};

struct TFoundEcr {
  int EcrNo;
  TECR_Record Record;
};

class TSearchEngine {
 public:
  // Makes the link the thread works with ("the link class").
  using LinkClass = std::function<std::unique_ptr<TBasicCommunicationObject>()>;

  static constexpr int kFoundMarkValue = 10;
  static constexpr std::size_t kMaxMessages = 101;
  static constexpr uint32_t kStartSpeed = 4800;
  static constexpr int kMaxBlock = 255;

  TSearchEngine();
  ~TSearchEngine();  // stops the thread and waits for it
  TSearchEngine(const TSearchEngine&) = delete;
  TSearchEngine& operator=(const TSearchEngine&) = delete;

  // All setters raise "Scan is running !" while the thread runs.
  void SetLinkClass(LinkClass linkClass);  // default: a TSimpleComObject
  void SetWindow(TSearchWindow* window);
  void SetPortName(const std::string& portName);
  void SetDevicePath(const std::string& devicePath);  // empty: formed from the port name
  void SetFirst(int ecrNo);                           // 1..99, else std::out_of_range
  void SetLast(int ecrNo);                            // 1..99, else std::out_of_range
  void SetFoundMark(int value);
  void SetSpeeds(const std::vector<std::string>& speeds);  // baud rates as texts
  void SetPasses(int passes);  // whole scans before the thread ends by itself; 0 = until stopped

  void Start();      // raises "Scan is running !" while running
  void Terminate();  // the thread ends after the try in progress; returns at once
  void Stop();       // Terminate, then wait for the thread
  // Waits for the thread body to return; false when the time ran out first.
  bool WaitFor(std::chrono::milliseconds timeout);
  bool Running() const;

  // The oldest queued message; false when none waits.
  bool TakeMessage(std::string& text);
  // The ECRs whose found mark is above 0, each mark lowered by 1, so an ECR that stops answering
  // leaves the list after as many refreshes as the found-mark value.
  std::vector<TFoundEcr> RefreshList();
  TECR_Record Record(int ecrNo) const;  // 1..99

 private:
  void CheckIdle() const;
  void Execute();
  // One pass over every speed and number; false when told to stop.
  bool ScanOnce(TBasicCommunicationObject& link, const std::vector<uint32_t>& speeds);
  void Probe(TBasicCommunicationObject& link, int ecrNo, uint32_t speed);
  void Post(const std::string& text);
  std::vector<uint32_t> SpeedValues() const;

  LinkClass linkClass_;
  TSearchWindow* window_ = nullptr;
  std::string portName_;
  std::string devicePath_;
  int first_ = 1;
  int last_ = 8;
  int foundMark_ = kFoundMarkValue;
  int passes_ = 0;
  std::vector<std::string> speeds_;

  std::thread thread_;
  std::atomic<bool> terminated_{false};
  mutable std::mutex lock_;  // the queue, the table and the running state
  std::condition_variable ended_;
  bool running_ = false;
  std::deque<std::string> messages_;
  std::array<TECR_Record, 99> table_{};
};

}  // namespace till::hub
