/*
 * Answers an ECR's fiscal print questions (types '5', '6' and 'A') from the command that the SET
 * 13 client queued. Serve builds a Plan from the block type and the pending COP. Report then
 * spends the counter and number and records the request in WaitRes, as text in old mode or
 * otherwise as a binary extra plus data, and the plan's answer goes on the line. Apart from
 * ask-state and COP 11 answers, a sent answer is deferred: its outcome is parked and reported,
 * from the exec mark change, with the ECR's next block.
 */
#include "server/requests/fiscal_print.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "common/client_message.h"
#include "common/fields.h"
#include "common/log_file.h"
#include "common/result_codes.h"
#include "server/requests/ecr_block_fields.h"
#include "server/requests/fiscal_data_checks.h"

namespace till::hub {
namespace {

constexpr uint8_t kCopNone = 0;
constexpr uint8_t kCopFinishRec = 11;  // answered "F", reported at once and again after the send
constexpr uint8_t kCopAskState = 12;   // reported with the ECR's own request
const std::string kNewDocumentAnswer = "0;;;;;;2;0;0;";
const std::string kEmptyPayAnswer = "E;0;;;;;";
const std::string kHAnswer = "H;;;;;;";
const std::string kFAnswer = "F;;;;;;";

// COPs 8 to 15 in the sell and print flows are reported as syntax errors rather than as unknown.
bool Refused(uint8_t cop) { return cop >= 8 && cop <= 15; }

// Low byte first, e.g. 0x01020304 appends 04 03 02 01; a negative value goes as its two's
// complement.
void AppendLE32(std::string& s, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((u >> shift) & 0xFF);
}

std::optional<int32_t> ReadInt32(std::string_view text) {
  const auto v = ReadDecimal(text);
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*v);
}

}  // namespace

// Thirteen bytes: the number, the counter and the serial, then the exec mark.
std::string FiscalExtra(int32_t number, int32_t counter, int32_t serial, uint8_t execMark) {
  std::string extra;
  AppendLE32(extra, number);
  AppendLE32(extra, counter);
  AppendLE32(extra, serial);
  extra += static_cast<char>(execMark);
  return extra;
}

TFiscalPrint::TFiscalPrint(TRequestState& state, EcrCounters& counters, IPollControl& poll,
                           std::function<bool()> oldFPMode, std::function<void(uint8_t code)> answerWaiting)
    : state_(state),
      counters_(counters),
      poll_(poll),
      oldFPMode_(std::move(oldFPMode)),
      answerWaiting_(std::move(answerWaiting)) {}

bool TFiscalPrint::OldMode() const { return oldFPMode_ && oldFPMode_(); }

TFiscalPrint::Plan TFiscalPrint::Unknown(const char* flow, uint8_t cop) {
  char hex[3];
  // Two hex digits, e.g. COP 26 is logged as "$1A".
  std::snprintf(hex, sizeof hex, "%02X", cop);
  WriteLog(std::string(flow) + ": Unknown COP: $" + hex);
  Plan plan;
  plan.Error = rcUnknownCommand;
  return plan;
}

TFiscalPrint::Plan TFiscalPrint::AskFPSell(uint8_t cop, TSetDescr& p) {
  Plan plan;
  switch (cop) {
    case kCopNone:
    case 5:
    case 16:
    case 17:
    // For no command, or one that the print flow answers, the ECR gets no answer and nothing is
    // reported.
    case 18: plan.SkipOnly = true; return plan;
    case 4:
      plan.Base = p.PendingData;
      plan.Answer = OldMode() ? CheckSell(p.PendingData) : p.PendingData;
      plan.NextCounter = true;
      break;
    case 6:
      // The pending data becomes the fixed new-document answer, and the current document is ended
      // so that a new number is started.
      p.PendingData = kNewDocumentAnswer;
      plan.Answer = p.PendingData;
      plan.NextCounter = true;
      plan.NewNumber = true;
      break;
    default:
      if (Refused(cop)) {
        plan.Error = rcSyntaxError;
      } else {
        plan = Unknown("AskFPSell", cop);
      }
  }
  // Set on every path past the switch, errors included, so the report carries the client's data.
  plan.Data = p.PendingData;
  return plan;
}

TFiscalPrint::Plan TFiscalPrint::AskFPPrint(uint8_t cop, const TSetDescr& p) {
  Plan plan;
  switch (cop) {
    case kCopNone:
    case 4:
    case 6: plan.SkipOnly = true; return plan;
    case 5:
    case 16:
    case 17:
    case 18:
      plan.Answer = p.PendingData;
      plan.NextCounter = true;
      break;
    default:
      if (Refused(cop)) {
        plan.Error = rcSyntaxError;
      } else {
        plan = Unknown("AskFPPrint", cop);
      }
  }
  plan.Base = p.PendingData;
  plan.Data = p.PendingData;
  return plan;
}

TFiscalPrint::Plan TFiscalPrint::AskRec(uint8_t cop, const TSetDescr& p) {
  const std::string& d = p.PendingData;
  const bool old = OldMode();
  Plan plan;
  plan.Data = d;
  // Spent by default; only the H and F answers leave the counter as it is.
  plan.NextCounter = true;
  auto letter = [&](const char* prefix, const std::string& data) { plan.Answer = prefix + data; };
  switch (cop) {
    case kCopNone: plan.SkipOnly = true; break;
    case 4:
      plan.Base = d;
      letter("L;", old ? CheckSell(d) : d);
      break;
    case 5: letter("X;", d); break;
    case 6: {
      plan.Base = d;
      // Empty data has nothing to convert; it asks for the closing payment.
      const std::string pay = old && !d.empty() ? CheckPay(d) : d;
      // CheckPay never returns an empty text, so only empty data gets the fixed answer and a new
      // document number.
      if (pay.empty()) {
        plan.Answer = kEmptyPayAnswer;
        plan.NewNumber = true;
      } else {
        letter("E;", pay);
      }
      break;
    }
    case 8:
    case 9:
      plan.Base = d;
      letter(cop == 8 ? "C;" : "I;", old ? CheckPercRopo(d) : d);
      break;
    case 10:
      plan.Answer = kHAnswer;
      plan.NextCounter = false;
      break;
    case kCopFinishRec:
      plan.Answer = kFAnswer;
      plan.NextCounter = false;
      break;
    case 13: letter("Z;", d); break;
    case 14: letter("A;", d); break;
    case 15: letter("Y;", d); break;
    case 16: letter("V;", d); break;
    // COP 17 data goes without a letter.
    case 17: letter("", d); break;
    case 18: letter("D;", d); break;
    default: plan = Unknown("AskRec", cop); plan.Data = d;
  }
  return plan;
}

void TFiscalPrint::Report(const Request& r, uint8_t cop, const Plan& plan, int32_t serial, bool withSerial) {
  const int n = r.EcrNo;
  // The counter first: where the number comes from NewNumber, the counter is the ended
  // document's last one.
  const int32_t y = plan.NextCounter ? counters_.NextCounter(n) : counters_.CurrentCounter(n);
  const int32_t x = plan.NewNumber ? counters_.NewNumber(n) : counters_.CurrentNumber(n);
  // The old-mode report text is the base, then the serial and exec mark as sent, then the counter
  // and number; e.g. base "1;", serial "55", mark "3", counter 7 and number 42 give
  // "1;55;3;7;42;".
  if (OldMode()) {
    std::string text = plan.Base;
    if (withSerial) text += r.SerialText + ";" + r.ExecMarkText + ";";
    text += std::to_string(y) + ";" + std::to_string(x) + ";";
    state_.SetWaiting(kSetFiscal, cop, static_cast<uint8_t>(n), "", text);
  } else {
    // Otherwise the numbers go in the binary extra and the plan's data is the text.
    state_.SetWaiting(kSetFiscal, cop, static_cast<uint8_t>(n), FiscalExtra(x, y, serial, r.ExecMark),
                      plan.Data);
  }
}

bool TFiscalPrint::Serve(char type, const Request& r) {
  TSetDescr& p = state_.Ecrs.at(r.EcrNo).Sets[kSetFiscal];
  const uint8_t cop = p.PendingCmd;
  // The binary report needs the serial number as a number; the text report takes it as sent.
  const auto serial = ReadInt32(r.SerialText);
  // In new mode a serial that is not an int32 rejects the block, unless no command is pending.
  if (!OldMode() && !serial && cop != kCopNone) return false;

  const bool askState = type == 'A' && cop == kCopAskState;
  std::string request = r.Block;
  uint8_t f4 = 0;
  if (askState) {
    // The ask-state request's field 3 must be 0–255; empty reads as 0, and the value is put back
    // in plain form, e.g. "007" becomes "7".
    std::string f4Text = GetField(request, 3);
    if (f4Text.empty()) f4Text.push_back('0');
    const auto v = ReadDecimal(f4Text);
    if (!v || *v < 0 || *v > 255) return false;
    f4 = static_cast<uint8_t>(*v);
    CutField(request, 3);
    InsertField(request, std::to_string(f4), 3);
  }

  Plan plan;
  if (askState) {
    // A nonzero value answers H; zero answers F.
    plan.Answer = f4 != 0 ? kHAnswer : kFAnswer;
    plan.Base = request;
    plan.Data = request;
  } else if (type == '5') {
    plan = AskFPSell(cop, p);
  } else if (type == '6') {
    plan = AskFPPrint(cop, p);
  } else {
    plan = AskRec(cop, p);
  }

  // Skipped plans report nothing and leave WaitRes alone.
  if (plan.SkipOnly) {
    poll_.SkipAnswer();
    return true;
  }
  // An error still goes through Report, which spends the counters and sets WaitRes, so that
  // AnswerWaiting has a request to send the error code for.
  if (plan.Error != 0) poll_.SkipAnswer();
  Report(r, cop, plan, serial.value_or(0), !askState);
  if (plan.Error != 0) {
    answerWaiting_(plan.Error);
    return true;
  }

  poll_.SetOnLineAnswer(plan.Answer);
  TWaitRes& w = state_.WaitRes;
  if (type == 'A' && cop == kCopFinishRec) {
    // Not parked: the client hears at once that the "F" answer is on its way, and again with
    // the line result once it has been sent.
    w.Cmd = kCodeFiscalDelivery;
    answerWaiting_(rcNoError);
    // Restored so that the answer after the send reports under COP 11.
    w.Cmd = kCopFinishRec;
    return true;
  }
  p.PendingState = csHandedToEcr;
  if (askState) return true;  // reported with the line result, nothing parked
  // Deferred: once the answer has been sent, AnswerWaiting parks the COP, data and extra in SET 13
  // and reports the delivery under kCodeFiscalDelivery instead.
  w.Deferred = true;
  w.AckCmd = kCodeFiscalDelivery;
  return true;
}

}  // namespace till::hub
