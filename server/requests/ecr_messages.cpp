/*
 * Turns the poll thread's events into work on the registration table and into answers to clients,
 * each handler under TableLock. At an InLine poll DeliverCommand hands SET 5's queued command to
 * the line and records it in WaitRes; CommandSent and CommandAnswered then report the line result
 * or the ECR's reply through AnswerWaiting. At an OnLine poll HandleEcrMessage checks the block,
 * reports parked fiscal outcomes by the exec mark, and Dispatch routes it by type to
 * notifications, forwarded requests or TFiscalPrint. The counters are committed before any message
 * to a client leaves.
 */
#include "server/requests/ecr_messages.h"

#include <utility>

#include "common/client_message.h"
#include "common/fields.h"
#include "common/log_file.h"
#include "common/numbers.h"
#include "common/result_codes.h"
#include "server/line/pol_thread.h"
#include "server/requests/ecr_block_fields.h"
#include "server/requests/receipt_kind.h"

namespace till::hub {
namespace {

// Written to the ECR record's EcrMode: InLine on a command poll, the print mode for types '5' and
// '6', OnLine otherwise; kModeTimerStart reloads ModeTimer.
constexpr uint8_t kModeInLine = 1;
constexpr uint8_t kModeOnLine = 2;
constexpr uint8_t kModePrn = 3;
constexpr uint8_t kModeTimerStart = 15;

// What goes in front of a SET 5 command's data; nullopt: the ECR's own poll block.
std::optional<std::string> InLinePrefix(uint8_t cmd) {
  // Command 17 sends its data bare; a command not listed here puts the ECR's own poll block in
  // front of the data instead.
  switch (cmd) {
    case 4: return "R";
    case 5: return "P";
    case 6: return "W";
    case 8: return "T";
    case 9: return "I";
    case 10: return "C";
    case 11: return "Y";
    case 12: return "Z";
    case 13: return "B";
    case 16: return "V";
    case 17: return "";
    case 18: return "D";
    default: return std::nullopt;
  }
}

// A field that is not a whole number or does not fit in int32 gives 0.
int32_t SerialNumber(const std::string& field) {
  const auto v = ReadDecimal(field);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int32_t>(*v) : 0;
}

// Exactly the types Dispatch has a case for; only these reload the mode timer.
bool KnownType(char type) {
  switch (type) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G': return true;
    default: return false;
  }
}

// Whether entry 5 of ECR n still holds the command that DeliverCommand handed to the line: its
// client may cancel it, leave, or cancel and queue another while it is on the line, and the
// outcome of a withdrawn command must neither reach the entry's next command nor its next holder.
bool StillQueued(const TRequestState& state, int n) {
  const TSetDescr& s = state.Ecrs.at(n).Sets[kSetCommands];
  const TWaitRes& w = state.WaitRes;
  // Matching the command and data as well as the state means that a withdrawn command replaced by
  // another queued one does not match.
  return s.PendingState == csQueued && w.SetNo == kSetCommands && w.EcrNo == n && s.PendingCmd == w.Cmd &&
         s.PendingData == w.Data;
}

}  // namespace

uint8_t LinkResultCode(LinkResult r) {
  // Both timeout kinds give the same code; any result not listed gives the other-failure code.
  switch (r) {
    case lrOK: return rcNoError;
    case lrNAK: return rcBadLine;
    case lrDIFF: return rcInvalidByte;
    case lrTimeOut:
    case lrByteTimeOut: return rcTimeOut;
    default: return rcOtherLineFailure;
  }
}

// counters_ and options_ are declared before fiscal_, so both exist when fiscal_ takes a reference
// to counters_ and a copy of OldFPMode.
TEcrMessages::TEcrMessages(TRequestState& state, TClientRequests& clients, IPollControl& poll,
                           ServerSettings& settings, std::function<bool()> saveSettings, Options options)
    : state_(state),
      clients_(clients),
      poll_(poll),
      settings_(settings),
      options_(std::move(options)),
      counters_(settings, std::move(saveSettings)),
      fiscal_(state, counters_, poll, options_.OldFPMode, [this](uint8_t code) { AnswerWaiting(code); }) {}

// Each handler captures this, so this object must outlive the thread's use of these events.
void TEcrMessages::Wire(TPolThread& thread) {
  thread.OnInLineReady = [this](TPolThread&, uint8_t n, const std::string& block, LinkResult) {
    DeliverCommand(n, block);
  };
  thread.OnInLineSent = [this](TPolThread&, uint8_t n, const std::string&, LinkResult r) {
    CommandSent(n, r);
  };
  thread.OnInLineAnswer = [this](TPolThread&, uint8_t n, const std::string& block, LinkResult r) {
    CommandAnswered(n, block, r);
  };
  thread.OnOnLineRequest = [this](TPolThread&, uint8_t n, const std::string& block, LinkResult) {
    HandleEcrMessage(n, block);
  };
  thread.OnOnLineSent = [this](TPolThread&, uint8_t n, const std::string&, LinkResult r) {
    AnswerSent(n, r);
  };
  thread.OnNoAnswer = [this](TPolThread&, uint8_t, const std::string&, LinkResult) { ClearOnline(); };
}

void TEcrMessages::ClearOnline() {
  std::lock_guard guard(state_.TableLock);
  state_.ClearOnline();
}

// ---- answers to clients ----

void TEcrMessages::SendToPair(int n, int s, const std::string& message) {
  // Committed first, so that a client never holds a number or counter that a restart could hand
  // out again.
  counters_.Commit();  // durable before visible
  TEcr& ecr = state_.Ecrs.at(n);
  // The holder of SET s first; for an odd s below 14 the companion s+1 as well, e.g. SET 13 and
  // then SET 14.
  clients_.SendTo(ecr.Sets.at(s).ClientId, message);
  // Read after the first send: a client dropped by it has had its entries cleared.
  if (s % 2 == 1 && s < kSetCount) clients_.SendTo(ecr.Sets[s + 1].ClientId, message);
}

void TEcrMessages::AnswerWaiting(uint8_t code) {
  TWaitRes& w = state_.WaitRes;
  if (w.SetNo == 0) return;
  TSetDescr& s = state_.Ecrs.at(w.EcrNo).Sets.at(w.SetNo);
  // A deferred outcome is parked in the SET entry for CompleteResult to report once the exec mark
  // shows whether it ran; this answer then reports the delivery under AckCmd.
  if (w.Deferred) {
    s.ResultDue = true;
    s.ResultData = w.Data;
    s.ResultCmd = w.Cmd;
    s.ResultExtra = w.Extra;
    w.Deferred = false;
    w.Cmd = w.AckCmd;
  }
  // Frees the SET for its next command.
  s.PendingCmd = 0;
  s.PendingState = csNone;
  // Old fiscal print mode has no delivery answer: the parked outcome is the only report.
  if (s.ResultDue && options_.OldFPMode && options_.OldFPMode()) return;
  SendToPair(w.EcrNo, w.SetNo, BuildMessage(w.SetNo, w.Cmd, w.EcrNo, code, w.Extra, w.Data));
}

void TEcrMessages::CompleteResult(int n, int s, uint8_t code) {
  TSetDescr& e = state_.Ecrs.at(n).Sets.at(s);
  const std::string message = BuildMessage(static_cast<uint8_t>(s), e.ResultCmd, static_cast<uint8_t>(n),
                                           code, e.ResultExtra, e.ResultData);
  // The message is built before these fields are cleared, since it reads them; clearing them keeps
  // a later exec mark change from reporting the outcome again.
  e.ResultDue = false;
  e.ResultCmd = 0;
  e.ResultData.clear();
  e.ResultExtra.clear();
  SendToPair(n, s, message);
}

void TEcrMessages::NotifySet(uint8_t set, uint8_t code, const std::string& text, int n) {
  const auto ecrNo = static_cast<uint8_t>(n);
  counters_.Commit();  // durable before visible
  // Listeners get a copy whose extra part is "set;code;", e.g. "1;128;"; then the holders of set
  // and of set+1 get the plain message.
  const std::string h = std::to_string(set) + ";" + std::to_string(code) + ";";
  TEcr& ecr = state_.Ecrs.at(n);
  clients_.SendToList(ecr, BuildMessage(kSetListener, kCodeListenerCopy, ecrNo, 0, h, text));
  const std::string message = BuildMessage(set, code, ecrNo, 0, {}, text);
  clients_.SendTo(ecr.Sets.at(set).ClientId, message);
  clients_.SendTo(ecr.Sets.at(set + 1).ClientId, message);
}

void TEcrMessages::AppendCounters(int n, std::string& b) {
  // The counter is taken, and incremented, before the number is read; counter 7 and number 42
  // append "7;42;".
  const uint16_t counter = counters_.NextCounter(n);
  const int32_t number = counters_.CurrentNumber(n);
  b += std::to_string(counter) + ";" + std::to_string(number) + ";";
}

void TEcrMessages::ForwardRequest(int n, uint8_t set, std::string text, uint8_t code) {
  // When no client holds the target SET, the online state is cleared and the ECR gets no answer.
  if (state_.Ecrs.at(n).Sets.at(set).ClientId == 0) {
    state_.ClearOnline();
    poll_.SkipAnswer();
    return;
  }
  AppendCounters(n, text);
  NotifySet(set, code, text, n);
  // The poll thread now waits for the client's answer (or SkipAnswer) from the client side.
}

bool TEcrMessages::CheckRepeated(int n, const std::string& text) {
  TEcr& ecr = state_.Ecrs.at(n);
  // Only an immediate repeat of the ECR's last distinct block is dropped; a repeat is not stored
  // again.
  if (text == ecr.LastBlock) {
    WriteLog("Repeated block: " + text);
    return true;
  }
  ecr.LastBlock = text;
  return false;
}

void TEcrMessages::RejectBlock(int n, const std::string& block) {
  WriteLog("Invalid block from ECR " + std::to_string(n) + "  Block:" + block);
  state_.ClearOnline();
  poll_.SkipAnswer();
}

// ---- InLine: commands queued on SET 5 ----

void TEcrMessages::DeliverCommand(int n, const std::string& block) {
  std::lock_guard guard(state_.TableLock);
  TEcrRecord& rec = settings_.Ecr(n);
  // The serial number and InLine mode are recorded at every InLine poll, whether or not a command
  // is waiting.
  rec.SerialNo = SerialNumber(GetField(block, 1));
  rec.EcrMode = kModeInLine;
  rec.ModeTimer = kModeTimerStart;

  const TSetDescr& s = state_.Ecrs.at(n).Sets[kSetCommands];
  if (s.PendingCmd == 0) {
    poll_.SkipAnswer();
    return;
  }
  const std::string prefix = InLinePrefix(s.PendingCmd).value_or(block);
  // Records what goes out, so that CommandSent and CommandAnswered can tell, through StillQueued
  // and PendingState, whether it is still wanted.
  state_.SetWaiting(kSetCommands, s.PendingCmd, static_cast<uint8_t>(n), {}, s.PendingData);
  poll_.SetInLineCommand(prefix + s.PendingData);
}

void TEcrMessages::CommandSent(int n, LinkResult r) {
  std::lock_guard guard(state_.TableLock);
  // Withdrawn: after a good send CommandAnswered will find the state is not "handed to the ECR"
  // and skip; after a failed send the answer is skipped here.
  if (!StillQueued(state_, n)) {
    if (r != lrOK) poll_.SkipAnswer();
    return;
  }
  if (r == lrOK) {
    state_.Ecrs.at(n).Sets[kSetCommands].PendingState = csHandedToEcr;
    return;
  }
  // A failed send is reported with an empty text, as a failed receive is.
  state_.WaitRes.Data.clear();
  AnswerWaiting(LinkResultCode(r));
  poll_.SkipAnswer();
}

void TEcrMessages::CommandAnswered(int n, const std::string& block, LinkResult r) {
  std::lock_guard guard(state_.TableLock);
  TSetDescr& s = state_.Ecrs.at(n).Sets[kSetCommands];
  if (s.PendingState != csHandedToEcr) {  // withdrawn while the ECR worked on it
    poll_.SkipAnswer();
    return;
  }
  s.PendingCmd = 0;
  s.PendingState = csNone;
  state_.WaitRes.Data = block;
  uint8_t code = LinkResultCode(r);
  // A reply that starts with 'E' reports an ECR error even though the line worked.
  if (r == lrOK && !block.empty() && block.front() == 'E') code = rcEcrError;
  AnswerWaiting(code);
  poll_.SkipAnswer();
}

void TEcrMessages::AnswerSent(int, LinkResult r) {
  std::lock_guard guard(state_.TableLock);
  // Reports the line result of an OnLine answer to whatever WaitRes names; nothing is sent when
  // its SetNo is 0.
  AnswerWaiting(LinkResultCode(r));
  poll_.SkipAnswer();
}

// ---- OnLine messages ----

void TEcrMessages::HandleEcrMessage(int n, const std::string& block) {
  std::lock_guard guard(state_.TableLock);
  TEcrRecord& rec = settings_.Ecr(n);
  TEcr& ecr = state_.Ecrs.at(n);

  // Serial number, exec mark and type are the least a block must have; an exec mark that is
  // not a byte cannot be compared. Such a block changes nothing.
  std::string b = block;
  // An empty exec mark reads as 0, e.g. "123;;0;" has mark 0; a block that is too short, or whose
  // mark is not 0–255, is rejected before anything changes.
  NormaliseField(b, 2);
  const auto execMark = ReadDecimal(GetField(b, 2));
  if (FieldCount(block) < 3 || !execMark || *execMark < 0 || *execMark > 255) {
    return RejectBlock(n, block);
  }

  rec.SerialNo = SerialNumber(GetField(block, 1));
  const uint8_t old = ecr.ExecMark;
  ecr.ExecMark = static_cast<uint8_t>(*execMark);
  // Any change of the exec mark since the previous block means every parked outcome ran (old 4,
  // new 5: no error); an unchanged mark means not executed.
  for (int s = 1; s <= kSetCount; ++s) {
    if (!ecr.Sets[s].ResultDue) continue;
    CompleteResult(n, s, ecr.ExecMark != old ? rcNoError : rcNotExecuted);
  }

  // The type field is cut out of b, so in Dispatch field 3 is the block's field 4.
  std::string type = CutField(b, 3);
  if (type.empty()) type.push_back('0');
  const char kind = type.front();
  rec.EcrMode = (kind == '5' || kind == '6') ? kModePrn : kModeOnLine;
  // An unknown type still sets the mode but does not reload the timer.
  if (KnownType(kind)) rec.ModeTimer = kModeTimerStart;
  Dispatch(n, kind, std::move(b), block);
}

void TEcrMessages::Notify(int n, std::string b, uint8_t code) {
  // A repeat spends no counter and reaches no client; SkipAnswer is called either way.
  if (!CheckRepeated(n, b)) {
    AppendCounters(n, b);
    state_.ClearOnline();
    NotifySet(kSetSales, code, b, n);
  }
  poll_.SkipAnswer();
}

void TEcrMessages::Dispatch(int n, char type, std::string b, const std::string& block) {
  const auto ecrNo = static_cast<uint8_t>(n);
  switch (type) {
    case '0':
    case 'G': return Notify(n, std::move(b), 128);
    case 'B': return Notify(n, std::move(b), 130);
    case 'F': return Notify(n, std::move(b), 133);
    case '2':
      NormaliseField(b, 3);
      if (!CheckRepeated(n, b)) {
        ConvertField(b, 5, AddDecimalPoint);  // F6, before the counters follow it
        AppendCounters(n, b);
        state_.ClearOnline();
        NotifySet(kSetSales, 134, b, n);
      }
      return poll_.SkipAnswer();
    case '3':
      if (!CheckRepeated(n, b)) {
        state_.ClearOnline();
        // ClassifyReceipt sends through NotifySet; an unreadable block is only logged, and as
        // LastBlock it still stops an identical repeat.
        const bool readable = ClassifyReceipt(b, n, counters_, [&](uint8_t code, const std::string& text) {
          NotifySet(kSetSales, code, text, n);
        });
        if (!readable) WriteLog("Invalid block from ECR " + std::to_string(n) + "  Block:" + block);
      }
      return poll_.SkipAnswer();
    case '1':
    case '7':
      // The online SET is set first; ForwardRequest clears it again when no client holds the SET.
      // Type '1' sends code 129, type '7' sends 132.
      state_.SetOnline(ecrNo, kSetSales);
      return ForwardRequest(n, kSetSales, std::move(b), type == '1' ? 129 : 132);
    case '4':
      state_.SetOnline(ecrNo, kSetOnline11);
      return ForwardRequest(n, kSetOnline11, std::move(b), 128);
    case '8':
    case '9':
    case 'D':
    case 'E': {
      state_.SetOnline(ecrNo, kSetOnline9);
      // Field 5 loses its point, e.g. "12.50" becomes "1250"; the codes run from 128 to 131 for
      // '8', '9', 'D' and 'E'.
      NormaliseField(b, 4);
      ConvertField(b, 5, DropDecimalPoint);
      const uint8_t code = type == '8' ? 128 : type == '9' ? 129 : type == 'D' ? 130 : 131;
      return ForwardRequest(n, kSetOnline9, std::move(b), code);
    }
    case 'C': {
      state_.SetOnline(ecrNo, kSetSales);
      NormaliseField(b, 3);
      NormaliseField(b, 4);
      // Field 5 is read as hundredths: "-250" is -2.50 and gives 144; zero, a positive value or an
      // unreadable one (read as 0.0) gives 145.
      const double amount = ReadFloatDef(AddDecimalPoint(CutField(b, 5)), 0.0);
      return ForwardRequest(n, kSetSales, std::move(b), amount < 0 ? 144 : 145);
    }
    case '5':
    case '6':
    case 'A': {
      state_.SetOnline(ecrNo, kSetFiscal);
      // The request carries the serial and exec mark as text, the exec mark as a byte, and the
      // block without its type; a false from Serve rejects the block.
      const TFiscalPrint::Request request{n, GetField(b, 1), GetField(b, 2), state_.Ecrs.at(n).ExecMark, b};
      if (!fiscal_.Serve(type, request)) RejectBlock(n, block);
      return;
    }
    default:
      // Reached only for the types that KnownType does not list.
      WriteLog("Unknown message from ECR " + std::to_string(n) + "  Block:" + b);
      state_.ClearOnline();
      return poll_.SkipAnswer();
  }
}

}  // namespace till::hub
