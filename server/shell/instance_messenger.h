#pragma once
// Lets a second copy of a program ask the running one to do something, such as close: a
// Unix-domain socket <home>/<exe>.sock (mode 0600, so only the same user can talk to it).
// A request is a message number and a text; the running copy answers with a text (one byte
// for a yes/no question, the status report for a status question).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace till {

inline constexpr int kMsgRemoteClose = 2;  // text: the administrator password; answer "\1" or "\0"
inline constexpr int kMsgStatus = 3;       // answer: the status report

class TSelfMessenger {
 public:
  // Returns the answer to a received message (at most 65535 bytes are sent).
  using Handler = std::function<std::string(int msgId, const std::string& text)>;

  TSelfMessenger() = default;
  ~TSelfMessenger();
  TSelfMessenger(const TSelfMessenger&) = delete;
  TSelfMessenger& operator=(const TSelfMessenger&) = delete;

  // Listens at the path (a stale socket file from a copy that died is replaced; call it only
  // while holding the instance lock). Throws std::runtime_error with the system's text.
  void Listen(const std::filesystem::path& socketPath);
  void Close();
  int Fd() const { return fd_; }
  // Serves one waiting request (call when Fd() is readable): reads it, asks the handler,
  // writes the answer. A broken request is dropped.
  void ServeOne(const Handler& handler);

  // The other side: sends the message and returns the answer; nullopt when no copy listens or
  // it did not answer within the time.
  static std::optional<std::string> Post(const std::filesystem::path& socketPath, int msgId,
                                     const std::string& text, int timeoutMs = 5000);

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace till
