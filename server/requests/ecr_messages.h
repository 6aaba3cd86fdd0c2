#pragma once
// What the server does with the blocks that the ECRs send: it delivers the commands queued on
// SET 5 at an InLine poll and returns the answers, and decodes the OnLine messages, keeping
// the per-ECR counters, notifying the SET 1/2 holders and the listeners, forwarding requests
// to SET 1, 9 or 11 and answering fiscal print questions from SET 13's queue.
// Every handler runs in the poll thread and holds TableLock for its whole run. No block an
// ECR sends makes a handler throw: a malformed one is logged and the ECR gets no answer.
#include <cstdint>
#include <functional>
#include <string>

#include "server/line/link_result.h"
#include "server/requests/client_requests.h"
#include "server/requests/ecr_counters.h"
#include "server/requests/fiscal_print.h"
#include "server/requests/poll_control.h"
#include "server/requests/request_state.h"
#include "server/settings/server_settings.h"

namespace till::hub {

class TPolThread;

// The answer code that reports a line result: NAK 17, DIFF 21, timeouts 10, other failures 255.
uint8_t LinkResultCode(LinkResult r);

class TEcrMessages {
 public:
  struct Options {
    std::function<bool()> OldFPMode;
  };

  TEcrMessages(TRequestState& state, TClientRequests& clients, IPollControl& poll, ServerSettings& settings,
               std::function<bool()> saveSettings, Options options);

  // Sets the poll thread's six events to the handlers below.
  void Wire(TPolThread& thread);

  void DeliverCommand(int n, const std::string& block);                 // OnInLineReady
  void CommandSent(int n, LinkResult r);                                // OnInLineSent
  void CommandAnswered(int n, const std::string& block, LinkResult r);  // OnInLineAnswer
  void HandleEcrMessage(int n, const std::string& block);               // OnOnLineRequest
  void AnswerSent(int n, LinkResult r);                                 // OnOnLineSent
  void ClearOnline();                                                   // OnNoAnswer

 private:
  void AnswerWaiting(uint8_t code);
  void CompleteResult(int n, int s, uint8_t code);
  void NotifySet(uint8_t set, uint8_t code, const std::string& text, int n);
  void ForwardRequest(int n, uint8_t set, std::string text, uint8_t code);
  bool CheckRepeated(int n, const std::string& text);
  void AppendCounters(int n, std::string& b);
  // A notification type: once per distinct block, with the counters; the ECR gets no answer.
  void Notify(int n, std::string b, uint8_t code);
  void Dispatch(int n, char type, std::string b, const std::string& block);
  void RejectBlock(int n, const std::string& block);
  // To the holder of SET s and, for an odd s, its companion.
  void SendToPair(int n, int s, const std::string& message);

  TRequestState& state_;
  TClientRequests& clients_;
  IPollControl& poll_;
  ServerSettings& settings_;
  Options options_;
  EcrCounters counters_;
  TFiscalPrint fiscal_;
};

}  // namespace till::hub
