#pragma once
// A command session on SET 5 ("RPR") of one ECR through Tillhub: take the SET, send commands
// one at a time, turn every failure into an exception with a readable text. Texts are UTF-8
// here and travel in the PC code page of the chosen code table.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tool/link/block_socket.h"

namespace till::prog {

// A command that the server or the ECR refused: the result code and the ECR's own error number.
class EEcrCommandException : public std::runtime_error {
 public:
  EEcrCommandException(const std::string& text, int32_t ecrError, uint8_t code);
  uint8_t Code() const { return Code_; }
  int32_t EcrError() const { return EcrError_; }

 private:
  uint8_t Code_;
  int32_t EcrError_;
};

inline constexpr int kDefaultToolCodeTable = 1;

class TEcrSrvRPRCommands {
 public:
  // Throws std::out_of_range for a code table outside 1..16.
  explicit TEcrSrvRPRCommands(int codeTable = kDefaultToolCodeTable);
  virtual ~TEcrSrvRPRCommands() = default;
  TEcrSrvRPRCommands(const TEcrSrvRPRCommands&) = delete;
  TEcrSrvRPRCommands& operator=(const TEcrSrvRPRCommands&) = delete;

  void OpenSession(const std::string& host, uint16_t port, uint8_t ecrNo, const std::string& password);
  // No release request: the server frees the SET when the connection closes.
  void CloseSession();
  // message: a complete request with its text already in the code page (see BuildCommand);
  // answer: the Text of the answer, cut to maxLen characters, in UTF-8. Repeats the message
  // while the server reports a time-out or an invalid byte (codes 10, 21) until Cancel or the
  // give-up time; a block the ECR refused (code 17) goes at most kRefusedBlockSends times, since
  // the same bytes cannot earn another answer.
  void RunCommand(std::string_view message, std::string& answer, std::size_t maxLen);
  static constexpr int kRefusedBlockSends = 3;

  // From the second try of a command on, gets the status text that says so ("ECR 42 does not
  // answer (code 10), still trying: 5 tries"). Called in the thread that runs the command.
  std::function<void(const std::string& status)> OnRetry;
  // A command that has not gone through this long after its first try fails with code 10 or 21
  // instead of trying on; zero (the default) keeps trying until Cancel.
  void SetGiveUpAfter(std::chrono::milliseconds limit) { GiveUpAfter_ = limit; }
  static std::string CommandErrorText(int code);

  // Any thread: breaks the session's blocked network call at once; the owner's call then
  // fails and the owner closes the session.
  void Cancel();

  // SET 5 request of this session's ECR with the text converted to the code page.
  std::string BuildCommand(uint8_t cmd, std::string_view text) const;

  void SetCodeTable(int k);
  int CodeTable() const { return CodeTable_; }
  uint8_t EcrNo() const { return EcrNo_; }
  bool Connected() const { return Client_.Connected(); }

 protected:
  std::string ToLink(std::string_view utf8) const;
  std::string FromLink(std::string_view bytes) const;

 private:
  // Sends a message and reads the answer; a too-short answer reads as code 255 without text.
  struct Answer {
    uint8_t Code;
    std::string Text;
  };
  Answer Exchange(std::string_view message);

  TBlockSockClient Client_;
  uint8_t EcrNo_ = 0;
  int CodeTable_ = kDefaultToolCodeTable;
  const char* CodePage_ = nullptr;
  std::chrono::milliseconds GiveUpAfter_{0};
};

}  // namespace till::prog
