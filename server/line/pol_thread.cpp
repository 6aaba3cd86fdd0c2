#include "server/line/pol_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "common/log_file.h"
#include "common/short_string.h"
#include "common/stall_point.h"
#include "common/ticks.h"
#include "server/line/real_time.h"

namespace till::hub {

namespace {
constexpr int kTakeMaxLen = 255;
constexpr int kAnswerMaxLen = 255;
}  // namespace

TPolThread::TPolThread() {
  SetCodeTable(CodeTableBytes(1));
  ClearEcrs();
}

TPolThread::~TPolThread() {
  {
    std::lock_guard lock(eventsMutex_);
    OnOnLineSent = nullptr;
    OnInLineSent = nullptr;
    OnOnLineRequest = nullptr;
    OnInLineReady = nullptr;
    OnInLineAnswer = nullptr;
    OnNoAnswer = nullptr;
  }
  // The stop request also ends a self-suspension and a wait for a client's answer.
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  if (Link != nullptr) {
    try {
      Link->Close(false);
    } catch (const std::exception& e) {
      LogException("TPolThread.Destroy", e);
    }
  }
}

// --- thread state ---------------------------------------------------------------------------

void TPolThread::Resume() {
  std::lock_guard lock(stateMutex_);
  if (!started_) {
    started_ = true;
    thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
    return;
  }
  wakeRequested_ = true;
  stateCv_.notify_all();
}

bool TPolThread::Suspended() const {
  std::lock_guard lock(stateMutex_);
  return !started_ || suspended_;
}

bool TPolThread::Finished() const {
  std::lock_guard lock(stateMutex_);
  return finished_;
}

bool TPolThread::WaitFor(uint32_t timeoutMs) const {
  std::unique_lock lock(stateMutex_);
  return stateCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return finished_; });
}

// Cleared before each look at the list. AddEcr sets it whatever the thread is doing, so one
// that comes between an empty NextEcr and the suspension finds it set and is not lost.
void TPolThread::ClearWake() {
  std::lock_guard lock(stateMutex_);
  wakeRequested_ = false;
}

void TPolThread::SuspendSelf(std::stop_token stop) {
  std::unique_lock lock(stateMutex_);
  suspended_ = true;
  stateCv_.wait(lock, stop, [this] { return wakeRequested_; });
  suspended_ = false;
  wakeRequested_ = false;
}

// --- poll list ------------------------------------------------------------------------------

void TPolThread::CheckEcrNo(int ecrNo) {
  if (ecrNo < 1 || ecrNo > kMaxPolledEcrs)
    throw EPolThreadError(std::to_string(ecrNo) + "is NOT valid ECR logical number !");
}

void TPolThread::AddEcr(int ecrNo) {
  CheckEcrNo(ecrNo);
  bool full = false;
  bool notEmpty = false;
  {
    std::lock_guard lock(listMutex_);
    int32_t& count = slots_[0];
    if (count >= kMaxPolledEcrs) {
      full = true;
    } else {
      auto first = slots_.begin() + 1;
      auto last = first + count;
      auto at = std::lower_bound(first, last, ecrNo);
      if (at == last || *at != ecrNo) {
        std::copy_backward(at, last, last + 1);
        *at = ecrNo;
        ++count;
      }
    }
    notEmpty = count > 0;
  }
  // Not "resume if suspended": the thread may have found the list empty and not be suspended
  // yet. A wake request to a running thread costs nothing.
  if (notEmpty) Resume();
  if (full) throw EPolThreadError("Too many ECRs !");
}

void TPolThread::RemoveEcr(int ecrNo) {
  CheckEcrNo(ecrNo);
  std::lock_guard lock(listMutex_);
  int32_t& count = slots_[0];
  auto first = slots_.begin() + 1;
  auto last = first + count;
  auto at = std::find(first, last, ecrNo);
  if (at == last) return;
  std::copy(at + 1, last, at);
  *(last - 1) = 0;
  --count;
}

void TPolThread::ClearEcrs() {
  std::lock_guard lock(listMutex_);
  slots_.fill(0);
  position_ = 0;
}

int TPolThread::NextEcr() {
  std::lock_guard lock(listMutex_);
  if (slots_[0] == 0) return -1;
  if (++position_ > slots_[0]) position_ = 1;
  return slots_[position_];
}

void TPolThread::GetEcrList(std::array<int32_t, kMaxPolledEcrs>& dest) const {
  std::lock_guard lock(listMutex_);
  std::copy(slots_.begin() + 1, slots_.end(), dest.begin());
}

// --- texts ----------------------------------------------------------------------------------

void TPolThread::SetCodeTable(const CodeTable& table) {
  std::lock_guard lock(codeTableMutex_);
  codeTable_ = table;
}

std::string TPolThread::ToHost(std::string_view text) const {
  std::lock_guard lock(codeTableMutex_);
  return till::ToHost(codeTable_, text);
}

std::string TPolThread::ToEcr(std::string_view text) const {
  std::lock_guard lock(codeTableMutex_);
  return till::ToEcr(codeTable_, text);
}

void TPolThread::SetInLineCommand(std::string_view text) {
  {
    std::lock_guard lock(buffersMutex_);
    inLineCommand_ = ShortString(ToEcr(text));
  }
  inLineCommandPending_ = true;
}

void TPolThread::SetOnLineAnswer(std::string_view text) {
  {
    std::lock_guard lock(buffersMutex_);
    onLineAnswer_ = ShortString(ToEcr(text));
  }
  evOnlSendReq.Set();
}

void TPolThread::SkipAnswer() {
  skip_ = true;
  evOnlSendReq.Set();
}

void TPolThread::StartNoise() {
  if (Link != nullptr) Link->StartNoise();
}

void TPolThread::StopNoise() {
  if (Link != nullptr) Link->StopNoise();
}

// --- the thread body ------------------------------------------------------------------------

void TPolThread::Execute(std::stop_token stop) {
  if (RealTime) RunRealTime("Poll thread");
  try {
    Poll(stop);
  } catch (const std::exception& e) {
    // Polling stops until the server is stopped and started again.
    LogException("TPolThread.Execute", e);
  }
  {
    std::lock_guard lock(stateMutex_);
    finished_ = true;
  }
  stateCv_.notify_all();
}

void TPolThread::Poll(std::stop_token stop) {
  if (Link == nullptr) throw EPolThreadError("Communication object not assigned !");
  Link->FreeEcr();
  LinkResult last = lrNoResult;
  int previous = -1;
  while (!stop.stop_requested()) {
    beats_.fetch_add(1, std::memory_order_relaxed);
    StallPoint("POLL_THREAD", stop);
    // Every successful take is followed by a free frame before the next ECR is addressed.
    if (last == lrOK) Link->FreeEcr();
    ClearWake();
    int ecrNo = PickEcr();
    if (ecrNo < 1) {
      if (OnListEmpty) OnListEmpty();
      SuspendSelf(stop);
      last = lrNoResult;
      ecrNo = -1;
    } else {
      // One free frame per round of silent ECRs.
      if (ecrNo <= previous && last != lrOK) Link->FreeEcr();
      std::string block;
      last = Link->TakeEcr(ecrNo, block, kTakeMaxLen);
      silent_.Record(ecrNo, last);
      if (last == lrByteTimeOut || last == lrBadCRC) {
        WriteLog("Take error: " + ResultText(last));
      } else if (last == lrOK) {
        Serve(ecrNo, block, stop);
      }
    }
    previous = ecrNo;
  }
}

int TPolThread::PickEcr() {
  std::array<int32_t, kMaxPolledEcrs> list{};
  GetEcrList(list);
  int answering = 0;
  for (int32_t n : list) {
    if (n > 0 && silent_.AnsweredLast(n)) ++answering;
  }
  // Only an ECR that is there needs the line kept free of the silent ones; without one, every
  // ECR keeps its plain turn.
  if (answering == 0) return NextEcr();
  if (const int due = silent_.DueProbe(list, Clock ? Clock() : TickMs()); due != 0) return due;
  // The answering ECRs in their order; the silent ones get the tries above.
  for (int i = 0; i < kMaxPolledEcrs; ++i) {
    const int n = NextEcr();
    if (n < 1 || !silent_.Silent(n)) return n;
  }
  return NextEcr();
}

void TPolThread::Serve(int ecrNo, const std::string& rawBlock, std::stop_token stop) {
  const std::string block = ToHost(rawBlock);
  inLineCommandPending_ = false;
  evOnlSendReq.Reset();
  skip_ = false;
  if (block.size() <= kInLineBlockMaxLen) {
    ServeInLine(ecrNo, block);
  } else {
    ServeOnLine(ecrNo, block, stop);
  }
}

void TPolThread::ServeInLine(int ecrNo, const std::string& block) {
  Raise(&TPolThread::OnInLineReady, ecrNo, block, lrOK);
  if (skip_ || !inLineCommandPending_) return;
  std::string command;
  {
    std::lock_guard lock(buffersMutex_);
    command = inLineCommand_;
  }
  const LinkResult sent = Link->SendBlock(command);
  if (sent != lrOK) WriteLog("InLine SndErr: " + ResultText(sent));
  inLineCommandPending_ = false;
  Raise(&TPolThread::OnInLineSent, ecrNo, {}, sent);
  // A failed send is still followed by the wait: the ECR may have taken the block all the same.
  if (skip_) return;
  std::string answer;
  const LinkResult got = Link->GetBlock(answer, kAnswerMaxLen, kInLineAnswerTimeoutMs);
  if (got != lrOK) {
    WriteLog("InLine RcvErr: " + ResultText(got));
    answer.clear();
  }
  Raise(&TPolThread::OnInLineAnswer, ecrNo, ToHost(answer), got);
}

void TPolThread::ServeOnLine(int ecrNo, const std::string& block, std::stop_token stop) {
  evOnlSendReq.Reset();
  Raise(&TPolThread::OnOnLineRequest, ecrNo, block, lrOK);
  if (skip_) return;
  const WaitResult waited = evOnlSendReq.WaitFor(kOnLineAnswerWaitMs, stop);
  if (waited == WaitResult::wrStopped) return;  // the server stops; nobody is left to answer
  if (waited != WaitResult::wrSignaled) {
    Raise(&TPolThread::OnNoAnswer, ecrNo, {}, lrOK);
    WriteLog("No answer from application for " + std::to_string(kOnLineAnswerWaitMs) + " ms)");
    return;
  }
  if (skip_) return;
  evOnlSendReq.Reset();
  std::string answer;
  {
    std::lock_guard lock(buffersMutex_);
    answer = onLineAnswer_;
  }
  if (lastOnLineSendFailed_) {
    WriteLog("Send block: " + answer);
    lastOnLineSendFailed_ = false;
  }
  const LinkResult sent = Link->SendBlock(answer);
  if (sent != lrOK) {
    WriteLog("Last send block: " + answer);
    WriteLog("OnLine SndErr: " + ResultText(sent));
    lastOnLineSendFailed_ = true;
  }
  evOnlSendReq.Reset();
  Raise(&TPolThread::OnOnLineSent, ecrNo, {}, sent);
}

void TPolThread::Raise(EcrEvent TPolThread::*event, int ecrNo, const std::string& block, LinkResult result) {
  EcrEvent handler;
  {
    std::lock_guard lock(eventsMutex_);
    handler = this->*event;
  }
  if (handler) handler(*this, static_cast<uint8_t>(ecrNo), block, result);
}

}  // namespace till::hub
