#include "tool/link/server_ecrs.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "common/client_message.h"
#include "common/served_ecrs.h"
#include "tool/link/block_socket.h"

namespace till::prog {

std::optional<std::vector<int>> AskServerEcrs(const std::string& host, uint16_t port,
                                              std::chrono::milliseconds deadline) {
  TBlockSockClient client;
  client.Connect(host, port);

  // The socket has no timeout of its own: a watcher shuts it down when the deadline passes.
  std::mutex lock;
  std::condition_variable wake;
  bool done = false, expired = false;
  std::thread watcher([&] {
    std::unique_lock guard(lock);
    if (!wake.wait_for(guard, deadline, [&] { return done; })) {
      expired = true;
      client.Shutdown();
    }
  });
  const auto stopWatcher = [&] {
    {
      std::lock_guard guard(lock);
      done = true;
    }
    wake.notify_all();
    watcher.join();
  };

  std::optional<ClientMessage> answer;
  try {
    client.Send(BuildMessage(kSetServer, kCmdListEcrs, 0, 0, {}, {}));
    // Only the answer to this query counts; nothing else is due on a connection without SETs.
    while (!answer || answer->SetNo != kSetServer || answer->Cmd != kCmdListEcrs) {
      std::string message;
      client.Receive(message);
      answer = ParseMessage(message);
    }
  } catch (const EBlockSockException&) {
    stopWatcher();
    if (expired) return std::nullopt;
    throw;
  }
  stopWatcher();
  const auto numbers = ParseServedEcrs(answer->Text);
  if (!numbers)
    throw std::runtime_error("The server's ECR list \"" + answer->Text + "\" is no list of ECR numbers");
  return numbers;
}

}  // namespace till::prog
