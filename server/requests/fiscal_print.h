#pragma once
// The ECR's fiscal print questions (message types '5', '6', 'A'): answered from the operation
// (COP) that the SET 13 client has queued, with the outcome reported back to that client.
// Runs inside the ECR message handler, under TableLock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/requests/ecr_counters.h"
#include "server/requests/poll_control.h"
#include "server/requests/request_state.h"

namespace till::hub {

class TFiscalPrint {
 public:
  // The ECR's question: its serial number and exec mark as sent (F2 already normalised),
  // and the block without its type field (B).
  struct Request {
    int EcrNo = 0;
    std::string SerialText;
    std::string ExecMarkText;
    uint8_t ExecMark = 0;
    std::string Block;
  };

  TFiscalPrint(TRequestState& state, EcrCounters& counters, IPollControl& poll,
               std::function<bool()> oldFPMode, std::function<void(uint8_t code)> answerWaiting);

  // type is '5' (AskFPSell), '6' (AskFPPrint) or 'A' (AskRec). Returns false, having changed
  // nothing, when the request cannot be reported: a serial number that is not a 32-bit number
  // while the report carries it in binary, or an AskRec F4 outside 0..255 for COP 12.
  bool Serve(char type, const Request& r);

 private:
  // What one COP makes of the question.
  struct Plan {
    bool SkipOnly = false;     // no answer to the ECR and no report
    uint8_t Error = 0;         // 5 or 14: refused, reported at once
    std::string Answer;        // the block for the ECR
    bool NextCounter = false;  // report's counter: NextCounter, else CurrentCounter
    bool NewNumber = false;    // report's document number: NewNumber, else CurrentNumber
    std::string Base;          // old mode: what the report text starts with
    std::string Data;          // new mode: the report text
  };

  Plan AskFPSell(uint8_t cop, TSetDescr& p);
  Plan AskFPPrint(uint8_t cop, const TSetDescr& p);
  Plan AskRec(uint8_t cop, const TSetDescr& p);
  Plan Unknown(const char* flow, uint8_t cop);
  // Fills the in-flight record with the report; withSerial false when the report text is the
  // ECR's request itself (it already starts with serial number and exec mark).
  void Report(const Request& r, uint8_t cop, const Plan& plan, int32_t serial, bool withSerial);
  bool OldMode() const;

  TRequestState& state_;
  EcrCounters& counters_;
  IPollControl& poll_;
  std::function<bool()> oldFPMode_;
  std::function<void(uint8_t)> answerWaiting_;
};

// The 13-byte Extra of a fiscal print report: x, y and serial as signed 32-bit little-endian,
// then the exec mark.
std::string FiscalExtra(int32_t number, int32_t counter, int32_t serial, uint8_t execMark);

}  // namespace till::hub
