/*
 * Runs ECR commands of set kSetCommands over a TBlockSockClient connected to the ECR server.
 * OpenSession connects, claims the set with the take command and password, and stores the ECR
 * number that BuildCommand puts into every message; CloseSession drops the connection. Texts are
 * converted between UTF-8 and the code page chosen by SetCodeTable, going out and coming back.
 * RunCommand resends one message while the answer says time-out, bad line or invalid byte, within
 * a refusal count and a time limit. It turns any other answer that is not a success into an
 * EEcrCommandException, and Cancel from another thread breaks a blocked exchange.
 */
#include "tool/link/ecr_srv_rpr_commands.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/client_message.h"
#include "common/code_tables.h"
#include "common/numbers.h"
#include "common/result_codes.h"
#include "common/short_string.h"
#include "common/text_encoding.h"

namespace till::prog {
namespace {

// snprintf into a string; the texts here are short, but the answer parts are not bounded.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The first pass only measures. The buffer holds one more byte for snprintf's terminator, which
  // the returned string leaves out.
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::vector<char> out(static_cast<std::size_t>(size) + 1);
  std::snprintf(out.data(), out.size(), format, args...);
  return std::string(out.data(), static_cast<std::size_t>(size));
}

// The number that follows the ECR's error letter ("E5" or "E5;"); 0 when there is none.
int32_t EcrErrorNumber(std::string_view answer) {
  if (answer.empty()) return 0;
  // Skips the error letter and stops at the first ';': "E5;" gives 5, and a letter alone gives 0.
  std::string_view rest = answer.substr(1);
  if (const auto semi = rest.find(';'); semi != std::string_view::npos) rest = rest.substr(0, semi);
  return ReadIntDef(rest, 0);
}

}  // namespace

EEcrCommandException::EEcrCommandException(const std::string& text, int32_t ecrError, uint8_t code)
    : std::runtime_error(text), Code_(code), EcrError_(ecrError) {}

TEcrSrvRPRCommands::TEcrSrvRPRCommands(int codeTable) { SetCodeTable(codeTable); }

void TEcrSrvRPRCommands::SetCodeTable(int k) {
  const char* page = CodeTablePcCodePage(k);
  // An unknown table throws before any member changes, so the previous code page stays in use.
  if (!page) throw std::out_of_range("No code table " + std::to_string(k));
  CodeTable_ = k;
  CodePage_ = page;
}

std::string TEcrSrvRPRCommands::ToLink(std::string_view utf8) const {
  return Utf8ToCodePage(utf8, CodePage_);
}

std::string TEcrSrvRPRCommands::FromLink(std::string_view bytes) const {
  return CodePageToUtf8(bytes, CodePage_);
}

std::string TEcrSrvRPRCommands::BuildCommand(uint8_t cmd, std::string_view text) const {
  // Uses the ECR number stored by OpenSession.
  return BuildMessage(kSetCommands, cmd, EcrNo_, 0, {}, ToLink(text));
}

TEcrSrvRPRCommands::Answer TEcrSrvRPRCommands::Exchange(std::string_view message) {
  // One send, then one blocking receive of the next framed message. An answer that does not parse
  // becomes rcOtherLineFailure, which RunCommand does not retry.
  Client_.Send(message);
  std::string buffer;
  Client_.Receive(buffer);
  const auto parsed = ParseMessage(buffer);
  if (!parsed) return {rcOtherLineFailure, {}};
  return {parsed->Code, parsed->Text};
}

void TEcrSrvRPRCommands::OpenSession(const std::string& host, uint16_t port, uint8_t ecrNo,
                                     const std::string& password) {
  // Built before connecting, with the password converted to the ECR code page.
  const std::string take = BuildMessage(kSetCommands, kCmdTake, ecrNo, 0, {}, ShortString(ToLink(password)));
  try {
    Client_.Connect(host, port);
  } catch (const EBlockSockException& e) {
    // The socket's own text first; then where the program tried to go and what to change.
    // The exception puts its code in front again.
    std::string text = e.what();
    const std::string head = "Error code: " + std::to_string(e.ErrorCode()) + "\r\n";
    // The new exception's constructor puts "Error code: N" in front again, so the old head is
    // removed first to avoid showing it twice.
    if (text.rfind(head, 0) == 0) text.erase(0, head.size());
    text += "\r\n\r\nECR server: " + host + ":" + std::to_string(port);
    if (e.ErrorCode() == ECONNREFUSED) text += "\r\nNothing answers there: start Tillhub on that computer";
    text += "\r\nCheck the address and port in Configuration > ECR Server.";
    throw EBlockSockException(e.ErrorCode(), text);
  }
  try {
    const Answer answer = Exchange(take);
    if (answer.Code == rcSetTaken) {
      throw EEcrCommandException(
          "Error !\r\nOther program has taked ECR in command set RPR.\r\nStop it and try again.", 0,
          answer.Code);
    }
    if (answer.Code != rcNoError) {
      std::string text = "Error in COP_REQUEST: " + std::to_string(int(answer.Code));
      if (answer.Code == rcWrongPassword)
        text +=
            "\r\n\r\nThe ECR server refused the password.\r\n"
            "Enter the server password in Configuration > ECR Server.";
      throw EEcrCommandException(text, 0, answer.Code);
    }
  } catch (const std::exception&) {
    Client_.Disconnect();
    throw;
  }
  // Set only after the take succeeded, so a failed open keeps the previous number.
  EcrNo_ = ecrNo;
}

void TEcrSrvRPRCommands::CloseSession() {
  if (Client_.Connected()) Client_.Disconnect();
}

// Shuts the socket down only; the blocked Receive or Send in RunCommand then throws and ends the
// retry loop.
void TEcrSrvRPRCommands::Cancel() { Client_.Shutdown(); }

void TEcrSrvRPRCommands::RunCommand(std::string_view message, std::string& answer, std::size_t maxLen) {
  const auto start = std::chrono::steady_clock::now();
  int tries = 0;
  int refused = 0;
  while (true) {
    // A cancel shuts the socket down for good, so this loop cannot outlive it.
    const Answer a = Exchange(message);
    ++tries;
    // These three codes resend the same message; every other code ends the loop.
    if (a.Code == rcTimeOut || a.Code == rcBadLine || a.Code == rcInvalidByte) {
      // refused counts only rcBadLine answers and is not reset by other retryable codes. With
      // kRefusedBlockSends at N, the N-th bad-line answer throws.
      if (a.Code == rcBadLine && ++refused >= kRefusedBlockSends) {
        throw EEcrCommandException(
            Format("Error in command !\r\nError: %d\r\n%s", int(a.Code), CommandErrorText(a.Code).c_str()) +
                Format("\r\nECR %d refused the same block %d times; sending it again cannot succeed.",
                       int(EcrNo_), refused),
            0, a.Code);
      }
      const auto spent = std::chrono::steady_clock::now() - start;
      // A GiveUpAfter_ of zero means no time limit. Otherwise the check runs only after a
      // retryable answer, so a single exchange can run past the limit.
      if (GiveUpAfter_.count() > 0 && spent >= GiveUpAfter_) {
        throw EEcrCommandException(
            Format("ECR %d does not answer (code %d): gave up after %d tries in %lld seconds.\r\n%s",
                   int(EcrNo_), int(a.Code), tries,
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(spent).count()),
                   CommandErrorText(a.Code).c_str()),
            0, a.Code);
      }
      if (OnRetry) {
        // tries + 1 is the number of the try about to start: after the first time-out the message
        // says 2 tries.
        OnRetry(a.Code == rcBadLine ? Format("ECR %d refuses the block (code %d), still trying: %d tries",
                                             int(EcrNo_), int(a.Code), tries + 1)
                                    : Format("ECR %d does not answer (code %d), still trying: %d tries",
                                             int(EcrNo_), int(a.Code), tries + 1));
      }
      continue;
    }
    // The raw answer is cut to maxLen bytes before conversion. answer is filled even when the code
    // then leads to a throw.
    answer = FromLink(ShortString(a.Text, maxLen));
    switch (a.Code) {
      case rcNoError: return;
      case rcEcrError: {
        // The sent message is parsed back so the error can show its set, command and text. The
        // ECR's own error number goes into the exception.
        const auto sent = ParseMessage(message);
        const int setNo = sent ? sent->SetNo : 0;
        const int cmd = sent ? sent->Cmd : 0;
        const std::string block = sent ? FromLink(sent->Text) : std::string();
        // Texts joined, not formatted: the blocks may hold any byte.
        throw EEcrCommandException(
            CommandErrorText(rcEcrError) + " \r\n\r\n" +
                Format("SET: %d Command: %d Error code: %d\r\n", setNo, cmd, int(rcEcrError)) +
                "Block to ECR: " + block + "\r\nBlock from ECR: " + answer + "\r\n",
            EcrErrorNumber(answer), a.Code);
      }
      default:
        // Any other code, including rcOtherLineFailure from Exchange, fails at once without a
        // retry.
        throw EEcrCommandException(
            Format("Error in command !\r\nError: %d\r\n%s", int(a.Code), CommandErrorText(a.Code).c_str()), 0,
            a.Code);
    }
  }
}

std::string TEcrSrvRPRCommands::CommandErrorText(int code) { return ClientResultText(code); }

}  // namespace till::prog
