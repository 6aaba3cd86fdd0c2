#pragma once
// Workers and helpers for the progress thread tests: a scripted job, an operators reader that
// talks to a server, a sink and a message box that record what they get.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "tool/link/ecr_common_commands.h"
#include "tool/shell/ecr_in_line_plu_table_thread.h"
#include "tool/shell/ecr_in_line_thread.h"
#include "tool/shell/sm_progress_thread.h"

namespace till::test {
using namespace till::prog;

// Reports each status, then runs the optional failure.
template <class Base>
class ScriptedJob : public Base {
 public:
  std::vector<std::string> Statuses;
  std::function<void()> Fail;

  void DoWork() override {
    for (const auto& s : Statuses) this->SetStatus(s);
    if (Fail) Fail();
  }
};

// The work step every table worker follows: open the session, read rows until cancelled.
template <class Base>
class ReadOperatorsJob : public Base {
 public:
  int Rows = 0;

  void DoWork() override {
    if (!this->OpenEcrSession()) return;
    SessionCloser closer(*this->Commands);
    for (int n = 1; n <= 99; ++n) {
      this->SetStatus("Read operator " + std::to_string(n));
      this->Commands->ReadOperator(n);
      ++Rows;
      if (this->Terminated()) break;
    }
  }
};

using InLineReader = ReadOperatorsJob<TEcrInLineThread>;
using PluTableReader = ReadOperatorsJob<TEcrInLinePluTableThread<TEcrCommonCommands>>;

class RecordingSink : public IProgressSink {
 public:
  void ShowStatus(TSmProgressThread&, const std::string& text) override {
    std::lock_guard guard(lock_);
    texts_.push_back(text);
  }
  std::vector<std::string> Texts() const {
    std::lock_guard guard(lock_);
    return texts_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> texts_;
};

struct ShownBox {
  std::string Text;
  int Kind;
};

// Installed for the life of the object.
class RecordingMessageBox : public MessageBoxHelper {
 public:
  RecordingMessageBox() { InstallMessageBox(this); }
  ~RecordingMessageBox() override { InstallMessageBox(nullptr); }
  MessageResult Show(std::string_view text, int kind, MessageButtons, std::string_view) override {
    Shown.push_back({std::string(text), kind});
    return MessageResult::Ok;
  }
  std::vector<ShownBox> Shown;
};

// Signals once the worker's thread body has ended; waits with a deadline.
class EndSignal {
 public:
  explicit EndSignal(TSmProgressThread& worker) {
    worker.OnTerminate = [this] {
      std::lock_guard guard(lock_);
      ended_ = true;
      changed_.notify_all();
    };
  }
  bool Wait(int timeoutMs = 10000) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return ended_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool ended_ = false;
};

// A loopback port where nothing listens (bound for a moment, then released).
inline uint16_t FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("no free port");
  }
  close(s);
  return ntohs(addr.sin_port);
}

}  // namespace till::test
