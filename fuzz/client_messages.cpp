// The socket server's framing and the client request handling: several clients send byte
// streams in random pieces, connect, fail and disconnect at random. Checks that the framing
// delivers exactly the messages of each stream, that the SET table and the poll list agree
// after every message, and that nothing stays registered once every client has gone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/client_message.h"
#include "fuzz_fakes.h"
#include "fuzz_support.h"
#include "server/requests/client_requests.h"

namespace till::fuzz {
using namespace till::hub;
namespace {

// The messages a receiver must cut from a byte stream (an unfinished one at the end excluded).
std::vector<std::string> CutStream(const std::string& bytes) {
  std::vector<std::string> messages;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t n = static_cast<uint8_t>(bytes[at]);
    if (n > 0 && at + 1 + n <= bytes.size()) messages.push_back(bytes.substr(at + 1, n));
    at += 1 + n;
  }
  return messages;
}

void CheckTable(const TRequestState& state, const CheckingPoll& poll) {
  bool anyTaken = false;
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    const TEcr& ecr = state.Ecrs[n];
    int held = 0;
    for (int s = 1; s <= kSetCount; s += 2) held += ecr.Sets[s].ClientId != 0;
    FUZZ_CHECK(ecr.TakeCount == held);
    FUZZ_CHECK((poll.list.count(n) == 1) == (held > 0));
    FUZZ_CHECK(ecr.ListenerCount <= kMaxListeners);
    for (int s = 1; s <= kSetCount; ++s) {
      const uint8_t st = ecr.Sets[s].PendingState;
      FUZZ_CHECK(st == 0 || st == 101 || st == 102);
    }
    anyTaken = anyTaken || held > 0;
  }
  FUZZ_CHECK(state.PollingActive == anyTaken);
  FUZZ_CHECK(poll.noise == state.PollingActive);
}

struct Client {
  MessageFramer framer;
  std::string stream;  // every byte sent on this connection
  std::vector<std::string> delivered;
};

}  // namespace
}  // namespace till::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till;
  using namespace till::hub;
  using namespace till::fuzz;
  Input in(data, size);

  TRequestState state;
  CheckingPoll poll;
  CheckingSender sender;
  const bool oldFP = in.Flag();
  // SETs with an odd number have the password "pw"; the rest and the listeners none.
  TClientRequests requests(state, poll, sender,
                           {[](int k) { return k % 2 == 1 && k != 15 ? std::string("pw") : std::string(); },
                            [oldFP] { return oldFP; }, "v1.0.0.1"});
  std::array<Client, kFuzzClients + 1> clients{};

  auto finish = [&](uint16_t id) {
    Client& c = clients[id];
    FUZZ_CHECK(c.delivered == CutStream(c.stream));
    c = Client{};
  };

  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    const uint16_t id = static_cast<uint16_t>(1 + (op >> 4) % kFuzzClients);
    switch (op & 0x0F) {
      case 0:  // the connection ends (or a dropped one is noticed by the harness)
        if (sender.connected[id]) requests.ClientGone(id);
        sender.connected[id] = false;
        finish(id);
        break;
      case 1:  // the next send to this client fails
        sender.failing[id] = true;
        break;
      default: {  // a piece of the stream
        if (!sender.connected[id]) {
          finish(id);
          sender.connected[id] = true;
        }
        const std::string piece = in.Bytes(300);
        Client& c = clients[id];
        c.stream += piece;
        c.framer.Feed(piece);
        while (auto m = c.framer.Next()) {
          c.delivered.push_back(*m);
          if (sender.connected[id]) requests.HandleClientMessage(id, *m);
          CheckTable(state, poll);
        }
        break;
      }
    }
  }
  for (uint16_t id = 1; id <= kFuzzClients; ++id) {
    if (sender.connected[id]) requests.ClientGone(id);
    sender.connected[id] = false;
    finish(id);
  }
  CheckTable(state, poll);
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    for (int s = 1; s <= kSetCount; ++s) FUZZ_CHECK(state.Ecrs[n].Sets[s].ClientId == 0);
    FUZZ_CHECK(state.Ecrs[n].ListenerCount == 0);
  }
  FUZZ_CHECK(poll.list.empty());
  FUZZ_CHECK(!poll.noise);
  return 0;
}
