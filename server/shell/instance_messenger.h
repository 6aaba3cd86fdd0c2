#pragma once
// Lets a second copy of a program ask the running one to do something, such as close: a
// Unix-domain socket <home>/<exe>.sock (mode 0600, so only the same user can talk to it).
// A request is a message number and a text; the running copy answers with a text (one byte
// for a yes/no question, the status report for a status question).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/requests/reactor.h"

namespace till::hub {

inline constexpr int kMsgRemoteClose = 2;  // text: the administrator password; answer "\1" or "\0"
inline constexpr int kMsgStatus = 3;       // answer: the status report
// text: the administrator password's length byte and bytes, the position of the password to
// set (0 the administrator's, 1..15 the access setup's list) and the new password, typed
// (UTF-8); answer "\1" set, "\0" wrong administrator password, else an error text
inline constexpr int kMsgSetPassword = 4;
// The answer to a password check that was not made: too many wrong ones came before.
inline constexpr char kAnswerTooManyGuesses = '\2';

class TSelfMessenger {
 public:
  // Returns the answer to a received message (at most 65535 bytes are sent).
  using Handler = std::function<std::string(int msgId, const std::string& text)>;
  // Gives the answer through reply, at once or later (in the reactor's thread).
  using Reply = std::function<void(const std::string& answer)>;
  using AsyncHandler = std::function<void(int msgId, const std::string& text, Reply reply)>;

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
  // writes the answer. A broken request is dropped. It waits for the client, up to a second.
  void ServeOne(const Handler& handler);
  // Serves every request in the reactor's thread without ever waiting for a client: each
  // connection is read and written as the socket allows, a request not complete within a
  // second is dropped, and the handler may answer later. Close() (or the destructor) ends it;
  // call them in the reactor's thread or when it no longer runs.
  void Serve(Reactor& reactor, AsyncHandler handler);

  // The other side: sends the message and returns the answer; nullopt when no copy listens or
  // it did not answer within the time. error, when given, gets why: the errno of the connect
  // (ENOENT or ECONNREFUSED: nobody listens; EACCES: no permission) or ETIMEDOUT.
  static std::optional<std::string> Post(const std::filesystem::path& socketPath, int msgId,
                                         const std::string& text, int timeoutMs = 5000, int* error = nullptr);

 private:
  struct Connection;
  void AcceptAll();
  void OnConnectionEvent(int fd, short events);
  void FlushAnswer(int fd);  // writes what the socket takes; drops the connection when done
  void Drop(int fd);

  int fd_ = -1;
  std::filesystem::path path_;
  Reactor* reactor_ = nullptr;  // while serving
  AsyncHandler handler_;
  std::map<int, std::shared_ptr<Connection>> connections_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // replies that come late see it gone
};

}  // namespace till::hub
