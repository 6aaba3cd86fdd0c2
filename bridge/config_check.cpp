/*
 * Runs the three checks of --check-config: the queue file opened in Relaxed mode, a listener
 * registration at Tillhub with the configured password, and a real broker connection. Each check
 * writes its own line. A failure does not skip the checks after it, because each call comes before
 * the && with ok.
 */
#include "bridge/config_check.h"

#include "bridge/broker_client.h"
#include "bridge/event_queue.h"
#include "bridge/hub_listener.h"
#include "bridge/wake_event.h"
#include "common/client_message.h"
#include "common/result_codes.h"
#include "common/socket_posix.h"
#include "common/ticks.h"

namespace till::bridge {
namespace {

// Registers as listener of the first configured ECR and removes the registration again.
bool CheckHub(const BridgeConfig& config, std::ostream& out) {
  const std::string where = "Tillhub " + config.hubHost + ":" + std::to_string(config.hubPort);
  // This wake event is never signalled. The connect and the waits need a wake fd, but nothing here
  // should interrupt them.
  WakeEvent never;
  std::string error;
  const int fd = ConnectTcp(config.hubHost, config.hubPort, 10000, never.Fd(), error);
  if (fd < 0) {
    out << where << ": FAILED: cannot connect: " << error << "\n";
    return false;
  }
  const uint8_t ecr = config.ecrs.front();
  // Both messages go out in one send: the first takes the listener with the password and the
  // second releases it, so the check leaves no registration behind. Only the answer to the take is
  // looked for.
  const std::string request =
      FrameMessage(BuildMessage(kSetListener, kCmdTake, ecr, 0, {}, config.listenerPassword)) +
      FrameMessage(BuildMessage(kSetListener, kCmdRelease, ecr, 0, {}, {}));
  std::optional<ClientMessage> answer;
  if (SendSome(fd, request.data(), request.size(), false) == long(request.size())) {
    MessageFramer framer;
    const int64_t deadline = TickMs() + 10000;
    while (!answer && TickMs() < deadline) {
      // A wait that ends without readable data loops back to the deadline test. A receive that
      // returns zero or an error ends the wait with no answer.
      if (!WaitSocket(fd, false, -1, int(deadline - TickMs())).readable) continue;
      char buffer[1024];
      const long n = ReceiveSome(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      framer.Feed(std::string_view(buffer, std::size_t(n)));
      while (auto raw = framer.Next()) {
        auto m = ParseMessage(*raw);
        if (m && m->SetNo == kSetListener && m->Cmd == kCmdTake) answer = m;
      }
    }
  }
  CloseSocket(fd);
  if (!answer) {
    out << where << ": FAILED: no answer to the listener registration\n";
    return false;
  }
  if (answer->Code != rcNoError) {
    out << where << ": FAILED: listener registration of ECR " << int(ecr)
        << " refused: " << ClientResultText(answer->Code) << "\n";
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
