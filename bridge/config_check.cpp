#include "bridge/config_check.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bridge/broker_client.h"
#include "bridge/event_queue.h"
#include "bridge/hub_listener.h"
#include "bridge/wake_event.h"
#include "common/client_message.h"
#include "common/result_codes.h"
#include "common/ticks.h"

namespace till::bridge {
namespace {

// Registers as listener of the first configured ECR and removes the registration again.
bool CheckHub(const BridgeConfig& config, std::ostream& out) {
  const std::string where = "Tillhub " + config.hubHost + ":" + std::to_string(config.hubPort);
  WakeEvent never;
  std::string error;
  const int fd = ConnectTcp(config.hubHost, config.hubPort, 10000, never.Fd(), error);
  if (fd < 0) {
    out << where << ": FAILED: cannot connect: " << error << "\n";
    return false;
  }
  const uint8_t ecr = config.ecrs.front();
  const std::string request = FrameMessage(BuildMessage(kSetListener, kCmdTake, ecr, 0, {}, config.listenerPassword)) +
                              FrameMessage(BuildMessage(kSetListener, kCmdRelease, ecr, 0, {}, {}));
  std::optional<ClientMessage> answer;
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    MessageFramer framer;
    const int64_t deadline = TickMs() + 10000;
    while (!answer && TickMs() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, int(deadline - TickMs())) <= 0) continue;
      char buffer[1024];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      framer.Feed(std::string_view(buffer, std::size_t(n)));
      while (auto raw = framer.Next()) {
        auto m = ParseMessage(*raw);
        if (m && m->SetNo == kSetListener && m->Cmd == kCmdTake) answer = m;
      }
    }
  }
  close(fd);
  if (!answer) {
    out << where << ": FAILED: no answer to the listener registration\n";
    return false;
  }
  if (answer->Code != rcNoError) {
    out << where << ": FAILED: listener registration of ECR " << int(ecr) << " refused: "
        << ClientResultText(answer->Code) << "\n";
    return false;
  }
  out << where << ": ok, listener password accepted\n";
  return true;
}

bool CheckBroker(const BridgeConfig& config, std::ostream& out) {
  WakeEvent never;
  try {
    BrokerClient client(config.broker);
    client.Connect(10000, never.Fd());
    out << "broker " << client.Address() << ": ok, connection accepted"
        << (config.broker.user.empty() ? "" : " for user " + config.broker.user) << "\n";
    return true;
  } catch (const BrokerError& e) {
    out << "broker: FAILED: " << e.what() << "\n";
    return false;
  }
}

}  // namespace

bool CheckConfig(const BridgeConfig& config, const BridgePaths& paths, std::ostream& out) {
  bool ok = true;
  try {
    EventQueue queue(paths.Queue(), EventQueue::Mode::Relaxed);
    out << "queue " << paths.Queue().string() << ": ok, " << queue.Count() << " events queued\n";
  } catch (const QueueError& e) {
    out << "queue: FAILED: " << e.what() << "\n";
    ok = false;
  }
  ok = CheckHub(config, out) && ok;
  ok = CheckBroker(config, out) && ok;
  return ok;
}

}  // namespace till::bridge
