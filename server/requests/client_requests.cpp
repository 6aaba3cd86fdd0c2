/*
 * Serves client messages against the shared ECR table in TRequestState. HandleClientMessage parses
 * a message, takes TableLock, routes the server and listener SETs to their own handlers, checks
 * the SET, command and ECR ranges, and then dispatches to the handler that HandlerFor picks. For
 * SETs up to 13, the holder of SET s + 1 gets a copy of the request and of the answer. Takes and
 * releases drive EcrInUse and EcrReleased, which keep a take count per ECR and start or stop
 * polling through IPollControl. A failed send drops the client and frees what it held, inside the
 * same lock.
 */
#include "server/requests/client_requests.h"

#include <vector>

#include "common/client_message.h"
#include "common/fields.h"
#include "common/log_file.h"
#include "common/result_codes.h"
#include "common/served_ecrs.h"
#include "server/requests/set_rules.h"
#include "server/requests/sock_exception.h"

namespace till::hub {
namespace {

constexpr std::string_view kServerName = "TILLHUB";
constexpr std::size_t kPasswordMax = 9;

}  // namespace

TClientRequests::TClientRequests(TRequestState& state, IPollControl& poll, IClientSender& sender,
                                 Options options)
    : state_(state), poll_(poll), sender_(sender), options_(std::move(options)) {}

bool TClientRequests::IsSetHeld(int ecrNo, int setNo) const {
  // Out-of-range numbers return false before the lock is taken.
  if (ecrNo < 1 || ecrNo > kMaxEcrNo || setNo < 1 || setNo > kSetCount) return false;
  std::lock_guard guard(state_.TableLock);
  return state_.Ecrs[ecrNo].Sets[setNo].ClientId != 0;
}

void TClientRequests::HandleClientMessage(uint16_t id, std::string_view message) {
  const auto parsed = ParseMessage(message);
  if (!parsed) return;  // shorter than a header: no meaning
  Request r{id, parsed->SetNo, parsed->Cmd, parsed->EcrNo, parsed->Text, std::string(message)};

  std::lock_guard guard(state_.TableLock);
  // The server and listener SETs are checked before the range checks, so the ECR range check for
  // the server SET is skipped.
  if (r.s == kSetServer) return Identify(r);
  if (r.s == kSetListener) return HandleListener(r);
  if (r.s < kFirstSet || r.s > kLastSet) return Answer(r, rcUnknownSet);
  if (r.c < 1 || r.c > kCmdMax) return Answer(r, rcUnknownCommand);
  if (r.n < 1 || r.n > kMaxEcrNo) return Answer(r, rcWrongEcrNumber);

  const SetHandler handler = HandlerFor(r.s, r.c);
  if (handler == SetHandler::None) {
    // Even an unknown command on a SET up to 13 has its refusal copied to the companion.
    return Answer(r, rcUnknownCommand, {}, r.s <= 13);
  }
  // The copy goes out before the handler runs, so the companion sees the request before the
  // answer.
  if (r.s <= 13) CopyToCompanion(r);
  switch (handler) {
    case SetHandler::TakeSet: return TakeSet(r);
    case SetHandler::ReleaseSet: return ReleaseSet(r);
    case SetHandler::TakeCompanion: return TakeCompanion(r);
    case SetHandler::ReleaseCompanion: return ReleaseCompanion(r);
    case SetHandler::CancelCommand: return CancelCommand(r);
    case SetHandler::CommandState: return CommandState(r);
    case SetHandler::QueueCommand: return QueueCommand(r);
    case SetHandler::AnswerRequest: return AnswerRequest(r, false);
    case SetHandler::AnswerRequestC: return AnswerRequest(r, true);
    case SetHandler::SkipRequest: return SkipRequest(r);
    case SetHandler::None: return;
  }
}

void TClientRequests::CopyToCompanion(const Request& r) {
  if (r.c == kCmdTake) {
    // The copy of a take never carries the password to the other client.
    const auto header = ParseMessage(r.raw);
    // The message is rebuilt from the header with an empty Text. The parse cannot fail here,
    // because the same raw text already parsed in HandleClientMessage.
    SendToCompanion(r.s, r.n, BuildMessage(r.s, r.c, r.n, header->Code, header->Extra, {}));
    return;
  }
  SendToCompanion(r.s, r.n, r.raw);
}

void TClientRequests::SendToCompanion(uint8_t s, uint8_t n, const std::string& message) {
  // A SET at kLastSet or above has no companion. For a companion SET that nobody holds, the
  // ClientId is 0, and SendTo sends nothing.
  if (s >= kLastSet) return;
  SendTo(state_.Ecrs[n].Sets[s + 1].ClientId, message);
}

void TClientRequests::Answer(const Request& r, uint8_t code, std::string_view text, bool companion) {
  const std::string m = BuildMessage(r.s, r.c, r.n, code, {}, text);
  SendTo(r.id, m);
  if (companion) SendToCompanion(r.s, r.n, m);
}

// The sender must be the current holder of exactly this SET on this ECR.
bool TClientRequests::Holds(const Request& r) const { return state_.Ecrs[r.n].Sets[r.s].ClientId == r.id; }

uint8_t TClientRequests::CheckTake(const Request& r) const {
  const TEcr& ecr = state_.Ecrs[r.n];
  for (int i = 1; i <= kSetCount; ++i) {
    // A conflicting held SET refuses the take before the password is looked at, so a wrong
    // password on such a take is neither answered as wrong nor reported.
    if (ecr.Sets[i].ClientId != 0 && SetExcludes(r.s, i)) return rcSetTaken;
  }
  return PasswordRight(r, r.s) ? rcNoError : rcWrongPassword;
}

bool TClientRequests::PasswordRight(const Request& r, int k) const {
  const std::string given = GetField(r.text + ";", 1).substr(0, kPasswordMax);
  const std::string expected = options_.SetPassword ? options_.SetPassword(k) : std::string();
  // Both sides are cut to kPasswordMax characters, so "abcdefghiX" matches a stored "abcdefghi".
  // Without a SetPassword callback, the expected password is empty.
  if (given == expected.substr(0, kPasswordMax)) return true;
  if (OnWrongPassword) OnWrongPassword(r.id);
  return false;
}

void TClientRequests::TakeSet(const Request& r) {
  const uint8_t refusal = CheckTake(r);
  if (refusal != rcNoError) return Answer(r, refusal, kServerName, true);

  // A successful take clears any pending command and any result left behind by an earlier holder.
  TSetDescr& set = state_.Ecrs[r.n].Sets[r.s];
  set.ClientId = r.id;
  set.PendingCmd = 0;
  set.PendingState = 0;
  set.ResultDue = false;
  set.ResultCmd = 0;
  set.ResultData.clear();
  set.ResultExtra.clear();
  EcrInUse(r.n);
  // In OldFPMode, only the taker of the fiscal SET gets an empty Text. The companion always gets
  // kServerName.
  const bool emptyText = r.s == kSetFiscal && options_.OldFPMode && options_.OldFPMode();
  SendTo(r.id, BuildMessage(r.s, r.c, r.n, rcNoError, {}, emptyText ? "" : kServerName));
  SendToCompanion(r.s, r.n, BuildMessage(r.s, r.c, r.n, rcNoError, {}, kServerName));
}

// A companion take touches neither the take count nor the results, and only the taker is answered.
void TClientRequests::TakeCompanion(const Request& r) {
  const uint8_t refusal = CheckTake(r);
  if (refusal != rcNoError) return Answer(r, refusal);
  TSetDescr& set = state_.Ecrs[r.n].Sets[r.s];
  set.ClientId = r.id;
  set.PendingCmd = 0;
  set.PendingState = 0;
  Answer(r, rcNoError);
}

void TClientRequests::ReleaseSet(const Request& r) {
  if (!Holds(r)) return Answer(r, rcSetNotYours, {}, true);
  TSetDescr& set = state_.Ecrs[r.n].Sets[r.s];
  set.ClientId = 0;
  set.PendingCmd = 0;
  set.PendingState = 0;
  // The pending command is cleared before the take count drops, which may stop polling of this
  // ECR.
  EcrReleased(r.n);
  Answer(r, rcNoError, {}, true);
}

void TClientRequests::ReleaseCompanion(const Request& r) {
  if (!Holds(r)) return Answer(r, rcSetNotYours);
  TSetDescr& set = state_.Ecrs[r.n].Sets[r.s];
  set.ClientId = 0;
  set.PendingCmd = 0;
  set.PendingState = 0;
  Answer(r, rcNoError);
}

void TClientRequests::CancelCommand(const Request& r) {
  if (!Holds(r)) return Answer(r, rcSetNotYours, {}, true);
  TSetDescr& set = state_.Ecrs[r.n].Sets[r.s];
  set.PendingState = 0;
  set.PendingCmd = 0;
  set.ResultDue = false;
  set.ResultCmd = 0;
  set.ResultData.clear();
  set.ResultExtra.clear();
  Answer(r, rcNoError, {}, true);
}

void TClientRequests::CommandState(const Request& r) {
  if (!Holds(r)) return Answer(r, rcSetNotYours, {}, true);
  Answer(r, state_.Ecrs[r.n].Sets[r.s].PendingState, {}, true);
}

void TClientRequests::QueueCommand(const Request& r) {
  if (!Holds(r)) return Answer(r, rcSetNotYours, {}, true);
  TSetDescr& set = state_.Ecrs[r.n].Sets[r.s];
  // Each SET holds one pending command at a time. A second one gets rcEcrBusy until the first is
  // cancelled or cleared. A queued command gets no answer here.
  if (set.PendingCmd != 0) return Answer(r, rcEcrBusy, {}, true);
  set.PendingCmd = r.c;
  set.PendingState = csQueued;
  set.PendingData = r.text;
}

void TClientRequests::AnswerRequest(const Request& r, bool withC) {
  // withC prefixes the Text, so a Text of "12" becomes "C;12".
  const std::string text = withC ? "C;" + r.text : r.text;
  if (!Holds(r)) return Answer(r, rcSetNotYours, {}, true);
  // Only the ECR and SET that are online right now may be answered. Any other gets rcTooLate.
  if (state_.OnlineEcr != r.n || state_.OnlineSet != r.s) return Answer(r, rcTooLate, {}, true);
  state_.SetWaiting(r.s, r.c, r.n, {}, text);
  poll_.SetOnLineAnswer(text);
  // Clearing the online state makes a second answer or skip for the same request get rcTooLate.
  state_.ClearOnline();
}

void TClientRequests::SkipRequest(const Request& r) {
  if (!Holds(r)) return Answer(r, rcSetNotYours, {}, true);
  if (state_.OnlineEcr != r.n || state_.OnlineSet != r.s) return Answer(r, rcTooLate, {}, true);
  poll_.SkipAnswer();
  state_.ClearOnline();
  Answer(r, rcNoError, {}, true);
}

void TClientRequests::HandleListener(const Request& r) {
  if (r.c != kCmdTake && r.c != kCmdRelease) return;
  if (r.n < 1 || r.n > kMaxEcrNo) return Answer(r, rcWrongEcrNumber);
  TEcr& ecr = state_.Ecrs[r.n];
  if (r.c == kCmdTake) {
    // Listener slots start at index 1, and the pre-increment puts the first listener there. The
    // same client may register more than once.
    if (ecr.ListenerCount >= kMaxListeners) return Answer(r, rcSetTaken);
    if (!PasswordRight(r, 15)) return Answer(r, rcWrongPassword);
    ecr.Listeners[++ecr.ListenerCount] = r.id;
    return Answer(r, rcNoError);
  }
  const uint8_t before = ecr.ListenerCount;
  RemoveListener(ecr, r.id, false);
  // Success means one entry was removed, so a client that is not registered gets rcSetNotYours.
  Answer(r, ecr.ListenerCount < before ? rcNoError : rcSetNotYours);
}

void TClientRequests::RemoveListener(TEcr& ecr, uint16_t id, bool all) {
  int k = 1;
  bool removed = false;
  // After a removal, k stays in place so that the entry shifted into slot k is checked too. For
  // example, removing 5 with all set turns [5,7,5] into [7].
  while (k <= ecr.ListenerCount) {
    if (ecr.Listeners[k] == id && (all || !removed)) {
      for (int j = k; j < ecr.ListenerCount; ++j) ecr.Listeners[j] = ecr.Listeners[j + 1];
      ecr.Listeners[ecr.ListenerCount] = 0;
      --ecr.ListenerCount;
      removed = true;
    } else {
      ++k;
    }
  }
}

void TClientRequests::Identify(const Request& r) {
  if (r.c == kCmdListEcrs) {
    // The ECRs the status lists as served: some SET of theirs is held.
    std::vector<int> served;
    for (int n = 1; n <= kMaxEcrNo; ++n) {
      for (int s = 1; s <= kSetCount; ++s) {
        if (state_.Ecrs[n].Sets[s].ClientId != 0) {
          served.push_back(n);
          // The break lists each ECR once, however many of its SETs are held.
          break;
        }
      }
    }
    return SendTo(r.id, BuildMessage(kSetServer, kCmdListEcrs, r.n, rcNoError, {}, ServedEcrsText(served)));
  }
  // Any other command has no answer.
  if (r.c != 1) return;
  // Command 1 answers "TILLHUB;" followed by the version and a closing ";".
  SendTo(r.id, BuildMessage(kSetServer, 1, r.n, rcNoError, {},
                            std::string(kServerName) + ";" + options_.Version + ";"));
}

void TClientRequests::EcrInUse(int ecrNo) {
  TEcr& ecr = state_.Ecrs[ecrNo];
  // The first take of an ECR adds it to polling. When no ECR was being polled yet, the noise is
  // also started and any pending answer is skipped.
  if (ecr.TakeCount == 0) {
    poll_.AddEcr(ecrNo);
    if (!state_.PollingActive) {
      poll_.StartNoise();
      poll_.SkipAnswer();
      state_.PollingActive = true;
    }
  }
  ++ecr.TakeCount;
}

void TClientRequests::EcrReleased(int ecrNo) {
  TEcr& ecr = state_.Ecrs[ecrNo];
  // A count that is already 0 stays at 0 instead of wrapping below zero.
  if (ecr.TakeCount == 0) return;
  if (--ecr.TakeCount > 0) return;
  poll_.RemoveEcr(ecrNo);
  // Polling stops only when no ECR has any take left.
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    if (state_.Ecrs[n].TakeCount > 0) return;
  }
  state_.PollingActive = false;
  poll_.StopNoise();
}

void TClientRequests::ClientGone(uint16_t id) {
  std::lock_guard guard(state_.TableLock);
  ClientGoneLocked(id);
}

void TClientRequests::ClientGoneLocked(uint16_t id) {
  // ID 0 marks a free SET, so it never stands for a client.
  if (id == 0) return;
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    TEcr& ecr = state_.Ecrs[n];
    for (int s = 1; s <= kSetCount; ++s) {
      TSetDescr& set = ecr.Sets[s];
      if (set.ClientId != id) continue;
      set = TSetDescr{};
      // Only odd SETs lower the take count, and the caller frees a SET whole, so its command and
      // result go with it.
      if (s % 2 == 1) EcrReleased(n);
    }
    // Every entry goes: a later client with the same ID must not inherit the registration.
    RemoveListener(ecr, id, true);
  }
}

void TClientRequests::SendTo(uint16_t id, const std::string& message) {
  if (id == 0) return;
  // The caller already holds TableLock, so ClientGoneLocked runs inside the same lock. The
  // client's SETs are freed before the handler that sent the message goes on.
  try {
    sender_.SendData(id, message);
  } catch (const ESockPeerGone&) {
    // The client reset its connection; the server has logged that for its address.
    sender_.DropClient(id);
    ClientGoneLocked(id);
  } catch (const std::exception& e) {
    LogException("TClientRequests.SendTo", e, "Client " + std::to_string(id) + " dropped.");
    sender_.DropClient(id);
    ClientGoneLocked(id);
  }
}

void TClientRequests::SendToList(const TEcr& ecr, const std::string& message) {
  // A copy: a failing listener is removed from the list while it is walked.
  const auto listeners = ecr.Listeners;
  const int count = ecr.ListenerCount;
  for (int k = 1; k <= count; ++k) SendTo(listeners[k], message);
}

}  // namespace till::hub
