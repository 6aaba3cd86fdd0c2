#pragma once
// The server's side of the client protocol: takes and releases of SETs with their passwords
// and exclusions, queued commands, answers to the ECRs' online requests, listeners, and the
// server query. Every entry point holds TableLock for its whole run.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/line/set_holders.h"
#include "server/requests/poll_control.h"
#include "server/requests/request_state.h"

namespace till::hub {

class TClientRequests : public ISetHolders {
 public:
  struct Options {
    // Password of SET k (1..14) and, for k = 15, of the listener SET 254.
    std::function<std::string(int k)> SetPassword;
    std::function<bool()> OldFPMode;  // a take of SET 13 then answers with an empty Text
    std::string Version;              // "v1.2.3.4"
  };

  TClientRequests(TRequestState& state, IPollControl& poll, IClientSender& sender, Options options);

  void HandleClientMessage(uint16_t id, std::string_view message);
  void ClientGone(uint16_t id);
  bool IsSetHeld(int ecrNo, int setNo) const override;

  // Told of every wrong password of a take (any SET, the listener SET), before the answer.
  // Set it before the first message.
  std::function<void(uint16_t id)> OnWrongPassword;

  // For the ECR message handlers, which already hold TableLock. A client whose send fails is
  // dropped (its connection closed, its SETs freed), so one broken client never stops the line.
  void SendTo(uint16_t id, const std::string& message);
  void SendToList(const TEcr& ecr, const std::string& message);
  void EcrInUse(int ecrNo);
  void EcrReleased(int ecrNo);

 private:
  struct Request {
    uint16_t id;
    uint8_t s, c, n;
    std::string text;
    std::string raw;
  };

  void Answer(const Request& r, uint8_t code, std::string_view text = {}, bool companion = false);
  void SendToCompanion(uint8_t s, uint8_t n, const std::string& message);
  void CopyToCompanion(const Request& r);
  bool Holds(const Request& r) const;

  void TakeSet(const Request& r);
  void TakeCompanion(const Request& r);
  void ReleaseSet(const Request& r);
  void ReleaseCompanion(const Request& r);
  void CancelCommand(const Request& r);
  void CommandState(const Request& r);
  void QueueCommand(const Request& r);
  void AnswerRequest(const Request& r, bool withC);
  void SkipRequest(const Request& r);
  void HandleListener(const Request& r);
  // The server query: its name and version (command 1), the ECRs its status lists (2).
  void Identify(const Request& r);
  // Step 2 and 3 of a take: 0 when the SET may be taken, else the refusal code.
  uint8_t CheckTake(const Request& r) const;
  // Field 1 of the Text against password k (1..15); a wrong one is reported.
  bool PasswordRight(const Request& r, int k) const;
  void ClientGoneLocked(uint16_t id);
  static void RemoveListener(TEcr& ecr, uint16_t id, bool all);

  TRequestState& state_;
  IPollControl& poll_;
  IClientSender& sender_;
  Options options_;
};

}  // namespace till::hub
