#pragma once
// A message handler over an in-memory table and settings record, with every call to the poll
// thread and every message to a client recorded, and the log in a temporary folder.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/client_message.h"
#include "common/log_file.h"
#include "request_fakes.h"
#include "server/requests/client_requests.h"
#include "server/requests/ecr_messages.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;

struct SentTo {
  uint16_t id;
  std::string message;
  bool operator==(const SentTo&) const = default;
};

inline void PrintTo(const SentTo& s, std::ostream* os) {
  *os << "to " << s.id << ": [";
  for (std::size_t i = 0; i < s.message.size(); ++i) {
    if (i == 5) *os << "] ";
    const auto b = static_cast<unsigned char>(s.message[i]);
    if (i < 5 || b < 32 || b > 126) {
      *os << "\\" << static_cast<int>(b) << (i < 4 ? "," : "");
    } else {
      *os << s.message[i];
    }
  }
}

struct RecordingSender : IClientSender {
  std::vector<SentTo> sent;
  void SendData(uint16_t id, const std::string& message) override { sent.push_back({id, message}); }
  void DropClient(uint16_t) override {}
};

class EcrMessagesTest : public ::testing::Test {
 protected:
  EcrMessagesTest()
      : clients(state, poll, sender,
                {[](int) { return std::string(); }, [this] { return oldFPMode; }, "v0.0.0.0"}),
        messages(state, clients, poll, settings, [this] { return Save(); }, {[this] { return oldFPMode; }}) {
    SetLogLocation(logDir.path(), "test");
    OpenLog();
  }
  ~EcrMessagesTest() override { CloseLog(); }

  std::string LogText() const { return ReadFile(LogFilePath()); }

  // The settings file as far as the handlers can see it: a copy of the record at each save
  // that succeeds, and how many messages had gone out by then.
  bool Save() {
    ++saves;
    sentAtSave.push_back(sender.sent.size());
    if (saveSucceeds) onDisk = settings;
    return saveSucceeds;
  }

  void Hold(int n, int s, uint16_t id) { state.Ecrs[n].Sets[s].ClientId = id; }
  void Listen(int n, uint16_t id) {
    TEcr& ecr = state.Ecrs[n];
    ecr.Listeners[++ecr.ListenerCount] = id;
  }
  void Queue(int n, int s, uint8_t cmd, const std::string& data) {
    TSetDescr& set = state.Ecrs[n].Sets[s];
    set.PendingCmd = cmd;
    set.PendingState = 101;
    set.PendingData = data;
  }
  // What the server sent and asked of the poll thread because of one handler call.
  void Clear() {
    sender.sent.clear();
    poll.calls.clear();
  }
  void OnLine(int n, const std::string& block) {
    Clear();
    messages.HandleEcrMessage(n, block);
  }

  static std::string Msg(int set, int cmd, int n, int code, const std::string& extra,
                         const std::string& text) {
    return BuildMessage(static_cast<uint8_t>(set), static_cast<uint8_t>(cmd), static_cast<uint8_t>(n),
                        static_cast<uint8_t>(code), extra, text);
  }

  TempDir logDir;
  bool oldFPMode = false;
  int saves = 0;
  bool saveSucceeds = true;
  std::vector<std::size_t> sentAtSave;
  ServerSettings onDisk;
  TRequestState state;
  RecordingPoll poll;
  RecordingSender sender;
  ServerSettings settings;
  TClientRequests clients;
  TEcrMessages messages;
};

}  // namespace till::test
