/*
 * Runs one thread that polls the line and a wake pipe, stamps each byte read with the time it is
 * heard, feeds due bytes through the block receiver and frame scanner, and queues replies in an
 * outbox with the time each may leave. Public methods change the shared state under mutex_ and
 * call Wake so the thread polls again, and every burst of thread work ends with Bump, which
 * WaitUntil watches. An exchange runs take, reply block, ACK, then command and answer or the
 * server's answer, tracked by phase_ and current_. Fault counters are used up one per block they
 * affect.
 */
#include "sim/ecr_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "server/line/frames.h"

namespace till::sim {

namespace {

// A block that stops for longer than this is given up, as the server gives up its own.
constexpr auto kBlockByteTimeout = std::chrono::milliseconds(100);

// Flips the lowest bit of the block's last byte; the bad-CRC faults use this so the server
// receives a damaged block.
void Corrupt(std::string& block) { block.back() = static_cast<char>(block.back() ^ 0x01); }

}  // namespace

std::optional<std::string> EcrSimulator::DefaultHandler(int /*ecrNo*/, const std::string& /*block*/) {
  return std::string("E;");
}

// The pipe is non-blocking so Wake never blocks and Run's drain loop ends when the pipe is empty.
EcrSimulator::EcrSimulator() {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
}

// Stop joins the thread first, so it is no longer polling wakeRead_ when the pipe is closed.
EcrSimulator::~EcrSimulator() {
  Stop();
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

// speed_ is used by the open calls when the line is opened and by ByteTime for pacing, so a later
// change only alters pacing.
void EcrSimulator::SetSpeed(uint32_t speed) {
  std::lock_guard lock(mutex_);
  speed_ = speed;
}

void EcrSimulator::SetPace(bool pace) {
  std::lock_guard lock(mutex_);
  pace_ = pace;
}

void EcrSimulator::OpenPty(const std::string& linkPath) {
  std::lock_guard lock(mutex_);
  line_.SetLinkPath(linkPath);
  line_.OpenPty(speed_);
}

void EcrSimulator::OpenDevice(const std::string& path) {
  std::lock_guard lock(mutex_);
  line_.OpenDevice(path, speed_);
}

std::string EcrSimulator::LinePath() const {
  std::lock_guard lock(mutex_);
  return line_.SlavePath();
}

// A second Start while the thread runs does nothing; stop_ is cleared so a stopped simulator can
// be started again.
void EcrSimulator::Start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

// The join happens outside the lock because Run holds mutex_ whenever it is not inside ppoll.
void EcrSimulator::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
}

// Without a thread the request runs here under the lock; otherwise the thread runs it and this
// waits until Run clears request_ and calls Bump.
void EcrSimulator::CloseLine() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) {
    RunLineRequest(LineRequest::Close);
    return;
  }
  request_ = LineRequest::Close;
  Wake();
  changed_.wait(lock, [this] { return request_ == LineRequest::None; });
}

void EcrSimulator::ReopenLine() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) {
    RunLineRequest(LineRequest::Reopen);
  } else {
    request_ = LineRequest::Reopen;
    Wake();
    changed_.wait(lock, [this] { return request_ == LineRequest::None; });
  }
  // The stored error is taken out as it is thrown, so it is thrown once only.
  if (requestError_) std::rethrow_exception(std::exchange(requestError_, nullptr));
}

void EcrSimulator::AddEcr(int ecrNo, int32_t serialNo) {
  if (ecrNo < 1 || ecrNo > 99) throw std::invalid_argument("ECR number out of 1..99");
  std::lock_guard lock(mutex_);
  // operator[] creates the record or reuses it, so adding a number already played keeps its queue,
  // faults and counters and only updates the serial number.
  SimEcr& ecr = ecrs_[ecrNo];
  ecr.ecrNo = ecrNo;
  ecr.serialNo = serialNo;
}

void EcrSimulator::RemoveEcr(int ecrNo) {
  std::lock_guard lock(mutex_);
  ecrs_.erase(ecrNo);
}

bool EcrSimulator::Plays(int ecrNo) const {
  std::lock_guard lock(mutex_);
  return Find(ecrNo) != nullptr;
}

void EcrSimulator::SetCommandHandler(CommandHandler handler) {
  std::lock_guard lock(mutex_);
  // An empty handler falls back to DefaultHandler, so OnBlock always has a callable handler.
  handler_ = handler ? std::move(handler) : CommandHandler(DefaultHandler);
}

void EcrSimulator::SetAnswerObserver(AnswerObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void EcrSimulator::QueueOnLine(int ecrNo, const std::string& text) {
  std::lock_guard lock(mutex_);
  // Text queued for an ECR that is not played is dropped without notice.
  if (SimEcr* ecr = Find(ecrNo)) ecr->onLine.push_back(text);
}

std::size_t EcrSimulator::OnLineQueued(int ecrNo) const {
  std::lock_guard lock(mutex_);
  const SimEcr* ecr = Find(ecrNo);
  return ecr ? ecr->onLine.size() : 0;
}

bool EcrSimulator::WithdrawOnLine(int ecrNo, const std::string& text) {
  std::lock_guard lock(mutex_);
  SimEcr* ecr = Find(ecrNo);
  // Only the queue's front can be withdrawn, and only when its text matches exactly.
  if (!ecr || ecr->onLine.empty() || ecr->onLine.front() != text) return false;
  // Sent and waiting for the server's ACK: the ACK pops the queue's front.
  if (current_ == ecrNo && phase_ == Phase::WaitTakeAck && sentOnLine_) return false;
  ecr->onLine.pop_front();
  return true;
}

std::optional<SimEcr> EcrSimulator::Ecr(int ecrNo) const {
  std::lock_guard lock(mutex_);
  const SimEcr* ecr = Find(ecrNo);
  if (!ecr) return std::nullopt;
  // A copy made under the lock, so the caller gets a consistent record the thread cannot change
  // later.
  return *ecr;
}

void EcrSimulator::SetSilent(int ecrNo, bool silent) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) ecr->faults.silent = silent;
}

// Each fault count replaces the one set before instead of adding to it; the thread decrements it
// once per block it affects.
void EcrSimulator::NakNextCommands(int ecrNo, int count) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) ecr->faults.nakCommands = count;
}

void EcrSimulator::BadCrcNextAnswers(int ecrNo, int count) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) ecr->faults.badCrcAnswers = count;
}

void EcrSimulator::BadCrcNextTakeBlocks(int ecrNo, int count) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) ecr->faults.badCrcTakeBlocks = count;
}

void EcrSimulator::LfThenSilentNextTakes(int ecrNo, int count) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) ecr->faults.lfThenSilent = count;
}

// The bytes go before the next count blocks this ECR sends, both take replies and command answers,
// through Garbage.
void EcrSimulator::GarbageBeforeNextBlocks(int ecrNo, const std::string& bytes, int count) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) {
    ecr->faults.garbage = bytes;
    ecr->faults.garbageBlocks = count;
  }
}

// The delay applies to the first send of a command answer; an answer repeated after a NAK goes out
// at once.
void EcrSimulator::SetAnswerDelay(int ecrNo, int ms) {
  std::lock_guard lock(mutex_);
  if (SimEcr* ecr = Find(ecrNo)) ecr->faults.answerDelayMs = ms;
}

void EcrSimulator::SetRealTime(bool on) {
  std::lock_guard lock(mutex_);
  realTime_ = on;
}

void EcrSimulator::SetByteLog(bool on) {
  std::lock_guard lock(mutex_);
  byteLog_ = on;
}

LineTrace EcrSimulator::Trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

void EcrSimulator::ResetTrace() {
  std::lock_guard lock(mutex_);
  trace_ = LineTrace();
}

std::string EcrSimulator::LineError() const {
  std::lock_guard lock(mutex_);
  return lineError_;
}

bool EcrSimulator::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The generation is read before the condition is tested, so a change made between the test and
    // the wait ends the wait at once instead of being missed.
    uint64_t seen;
    {
      std::lock_guard lock(mutex_);
      seen = generation_;
    }
    // The condition runs without the lock because it may call public methods that take mutex_.
    if (condition()) return true;
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [&] { return generation_ != seen; })) {
      lock.unlock();
      // On timeout the condition is tested once more, so a change at the deadline still counts.
      return condition();
    }
  }
}

// ---- the thread ----

void EcrSimulator::Run() {
  std::unique_lock lock(mutex_);
  // realTime_ is read once when the thread starts, so SetRealTime after Start only takes effect at
  // the next Start.
  if (realTime_) {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);  // refused: plain scheduling
  }
  while (!stop_) {
    // Close and reopen requests are handled before polling, so the thread never waits on a
    // descriptor that is about to go.
    if (request_ != LineRequest::None) {
      RunLineRequest(request_);
      request_ = LineRequest::None;
      Bump();
      continue;
    }
    // With the line closed the descriptor is negative and only the wake pipe is polled.
    const int fd = line_.Fd();
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, POLLIN, 0}};
    if (writeBlocked_) fds[1].events |= POLLOUT;
    timespec wait{};
    timespec* waitPtr = nullptr;
    // The wait lasts until the earliest due heard or outbox byte, or without limit when none is
    // due; for a byte due in 2.5 ms, tv_sec is 0 and tv_nsec 2500000.
    if (const auto due = NextDue()) {
      const auto left = std::max(*due - Clock::now(), Clock::duration::zero());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      wait.tv_sec = static_cast<time_t>(ns / 1000000000);
      wait.tv_nsec = static_cast<long>(ns % 1000000000);
      waitPtr = &wait;
    }
    lock.unlock();
    const int ready = ::ppoll(fds, fd >= 0 ? 2 : 1, waitPtr, nullptr);
    // errno is saved right after ppoll, before later calls can overwrite it.
    const int pollErr = errno;
    lock.lock();
    // EINTR just starts another pass; any other poll error ends the thread with lineError_ set.
    if (ready < 0 && pollErr != EINTR) {
      lineError_ = std::string("ppoll: ") + std::strerror(pollErr);
      std::cerr << "ecrsim: " << lineError_ << std::endl;
      break;
    }
    // All pending wake bytes are drained, so several Wake calls give a single pass.
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    // Results are used only if the line still has the polled descriptor, so events for one
    // replaced during the wait are skipped.
    if (fd >= 0 && line_.Fd() == fd) {
      if (fds[1].revents & POLLOUT) writeBlocked_ = false;
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) ReadLine(Clock::now());
    }
    // Due bytes are heard first, because hearing them may queue replies that WriteDue can then
    // send in the same pass.
    HearDue(lock);
    WriteDue(Clock::now());
    Bump();
  }
}

void EcrSimulator::RunLineRequest(LineRequest request) {
  // Every case clears bytes in flight and the exchange, so a reopened line starts with no leftover
  // protocol state.
  heard_.clear();
  outbox_.clear();
  // What was to leave went with the line: later sends must not queue behind it.
  lastHeardDue_ = {};
  lastSendDue_ = {};
  writeBlocked_ = false;
  receiver_.Reset();
  scanner_.Reset();
  phase_ = Phase::Idle;
  try {
    if (request == LineRequest::Close) {
      line_.Close();
    } else if (request == LineRequest::Reopen) {
      line_.Reopen();
      // lineError_ is cleared only once a reopen has succeeded; a thrown error is kept for
      // ReopenLine to rethrow.
      lineError_.clear();
    }
  } catch (const std::exception&) {
    requestError_ = std::current_exception();
  }
}

void EcrSimulator::ReadLine(Clock::time_point now) {
  uint8_t buf[4096];
  for (;;) {
    const ssize_t got = ::read(line_.Fd(), buf, sizeof buf);
    if (got > 0) {
      for (ssize_t i = 0; i < got; ++i) {
        // A byte is heard once it has fully arrived: one wire time after the previous one
        // when the line is paced.
        const auto at = std::max(now, lastHeardDue_) + (pace_ ? ByteTime() : Clock::duration::zero());
        lastHeardDue_ = at;
        heard_.push_back({buf[i], at});
      }
      continue;
    }
    // EINTR also returns here, and any remaining bytes are read on the next poll.
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // A hang-up or a read error: the device is gone. Stop using it so the loop does not spin.
    lineError_ = got == 0 ? std::string("line hung up") : std::string("read: ") + std::strerror(errno);
    std::cerr << "ecrsim: " << lineError_ << std::endl;
    RunLineRequest(LineRequest::Close);
    return;
  }
}

// OnByte may release the lock to run a handler, so heard_ and the clock are checked again for each
// byte.
void EcrSimulator::HearDue(std::unique_lock<std::mutex>& lock) {
  while (!heard_.empty() && heard_.front().at <= Clock::now()) {
    const Pending p = heard_.front();
    heard_.pop_front();
    OnByte(p.byte, p.at, lock);
  }
}

// Send gives outbox bytes non-decreasing times, so the due bytes are a prefix of the queue and one
// write sends them in order.
void EcrSimulator::WriteDue(Clock::time_point now) {
  if (writeBlocked_ || line_.Fd() < 0) return;
  std::string due;
  for (const Pending& p : outbox_) {
    if (p.at > now) break;
    due.push_back(static_cast<char>(p.byte));
  }
  if (due.empty()) return;
  const ssize_t put = ::write(line_.Fd(), due.data(), due.size());
  if (put < 0) {
    if (errno == EAGAIN || errno == EINTR) {
      // Only EAGAIN marks the line blocked, which arms POLLOUT; after EINTR the same bytes are
      // still due and are tried again on the next pass.
      writeBlocked_ = errno == EAGAIN;
      return;
    }
    lineError_ = std::string("write: ") + std::strerror(errno);
    std::cerr << "ecrsim: " << lineError_ << std::endl;
    RunLineRequest(LineRequest::Close);
    return;
  }
  // Bytes sent are recorded with the time of the write, not their due time.
  const auto at = Clock::now();
  for (ssize_t i = 0; i < put; ++i) {
    Record(false, outbox_.front().byte, at);
    outbox_.pop_front();
  }
  // After a partial write only the written bytes leave the queue, and POLLOUT must report the line
  // writable before the rest is tried.
  if (static_cast<std::size_t>(put) < due.size()) writeBlocked_ = true;
}

std::optional<EcrSimulator::Clock::time_point> EcrSimulator::NextDue() const {
  std::optional<Clock::time_point> due;
  if (!heard_.empty()) due = heard_.front().at;
  // Outbox bytes are not counted while blocked or with no line, so ppoll does not spin on bytes
  // that cannot be written.
  if (!outbox_.empty() && !writeBlocked_ && line_.Fd() >= 0) {
    due = due ? std::min(*due, outbox_.front().at) : outbox_.front().at;
  }
  return due;
}

void EcrSimulator::Wake() {
  const char one = 1;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t put = ::write(wakeWrite_, &one, 1);
}

// ---- the ECR side of the protocol ----

void EcrSimulator::OnByte(uint8_t b, Clock::time_point at, std::unique_lock<std::mutex>& lock) {
  Record(true, b, at);
  // A gap over 100 ms inside a block drops the partial block; a byte heard 150 ms after the
  // previous one begins a new block.
  if (receiver_.State() != 0 && at - lastHeard_ > kBlockByteTimeout) receiver_.Reset();
  lastHeard_ = at;

  // Captured before Feed, because Feed moves the receiver's state.
  const bool outsideBlock = receiver_.State() == 0;
  const hub::BlockReceiver::Step step = receiver_.Feed(b);
  if (step == hub::BlockReceiver::Step::Good || step == hub::BlockReceiver::Step::Bad) {
    const std::string text = receiver_.Text();
    OnBlock(step == hub::BlockReceiver::Step::Good, text, lock);
    return;
  }
  // Bytes inside a block, or one that starts a block, cannot be frame bytes; the scanner is reset
  // so a half-seen frame does not join bytes after the block.
  if (!outsideBlock || step == hub::BlockReceiver::Step::Started) {
    scanner_.Reset();
    return;
  }
  int ecrNo = 0;
  const FrameScanner::Frame frame = scanner_.Feed(b, ecrNo);
  if (frame != FrameScanner::Frame::None) {
    OnFrame(frame, ecrNo);
  } else if (b == hub::kACK || b == hub::kNAK) {
    OnAck(b);
  }
}

void EcrSimulator::OnFrame(FrameScanner::Frame frame, int ecrNo) {
  switch (frame) {
    case FrameScanner::Frame::Take:
      ++trace_.takes[static_cast<std::size_t>(ecrNo)];
      OnTake(ecrNo);
      break;
    case FrameScanner::Frame::Free:
      ++trace_.freeFrames;
      phase_ = Phase::Idle;  // the line is released: any exchange ends
      break;
    case FrameScanner::Frame::Noise: ++trace_.noisePairs; break;
    case FrameScanner::Frame::None: break;
  }
}

void EcrSimulator::OnTake(int ecrNo) {
  // Whoever is addressed now, the exchange before is over.
  phase_ = Phase::Idle;
  // current_ is set even for an ECR that is not played, so the ACKs and blocks that follow find no
  // record and return the phase to idle.
  current_ = ecrNo;
  SimEcr* ecr = Find(ecrNo);
  if (!ecr || ecr->faults.silent) return;
  // After the LF the phase stays idle, so this ECR ignores the rest of the exchange.
  if (ecr->faults.lfThenSilent > 0) {
    --ecr->faults.lfThenSilent;
    Send(std::string(1, static_cast<char>(hub::kLF)));
    return;
  }
  // The queue's front is sent on every take until an ACK removes it; with an empty queue the poll
  // block goes out instead.
  sentOnLine_ = !ecr->onLine.empty();
  std::string block = hub::EcrBlock(sentOnLine_ ? ecr->onLine.front() : ecr->PollBlock());
  if (ecr->faults.badCrcTakeBlocks > 0) {
    --ecr->faults.badCrcTakeBlocks;
    Corrupt(block);
  }
  Send(Garbage(*ecr) + block);
  phase_ = Phase::WaitTakeAck;
}

void EcrSimulator::OnAck(uint8_t b) {
  SimEcr* ecr = Find(current_);
  if (!ecr) {
    phase_ = Phase::Idle;
    return;
  }
  // A NAK to the take reply changes nothing; the block is sent again only at a later take.
  if (phase_ == Phase::WaitTakeAck && b == hub::kACK) {
    if (sentOnLine_) {
      // Taken by the server: the message is delivered and leaves the queue.
      if (!ecr->onLine.empty()) ecr->onLine.pop_front();
      phase_ = Phase::WaitOnLineAnswer;
    } else {
      phase_ = Phase::WaitCommand;
    }
  } else if (phase_ == Phase::WaitAnswerAck) {
    if (b == hub::kACK) {
      phase_ = Phase::Idle;
    } else {
      // On a NAK the stored answer is sent again at once, and the bad-CRC and garbage counts apply
      // to the repeat as well.
      SendAnswer(*ecr, Clock::duration::zero());
    }
  }
}

void EcrSimulator::OnBlock(bool good, const std::string& text, std::unique_lock<std::mutex>& lock) {
  // Blocks outside these two phases get neither ACK nor NAK.
  if (phase_ != Phase::WaitCommand && phase_ != Phase::WaitOnLineAnswer) return;
  SimEcr* ecr = Find(current_);
  if (!ecr) {
    phase_ = Phase::Idle;
    return;
  }
  if (!good) {
    // The phase is kept, so the server's repeat of the block is taken.
    Send(std::string(1, static_cast<char>(hub::kNAK)));
    return;
  }
  const int ecrNo = current_;
  if (phase_ == Phase::WaitCommand) {
    // A good command is refused while the count lasts; the phase stays WaitCommand for the repeat.
    if (ecr->faults.nakCommands > 0) {
      --ecr->faults.nakCommands;
      Send(std::string(1, static_cast<char>(hub::kNAK)));
      return;
    }
    Send(std::string(1, static_cast<char>(hub::kACK)));
    // The handler is copied and then the lock released, so it may call the simulator or take other
    // locks, and a SetCommandHandler during the call does not replace it while it runs.
    const CommandHandler handler = handler_;
    lock.unlock();
    std::optional<std::string> answer;
    try {
      answer = handler(ecrNo, text);
    } catch (const std::exception& e) {
      std::cerr << "ecrsim: command handler failed for ECR " << ecrNo << ": " << e.what() << std::endl;
    }
    lock.lock();
    // The record is looked up again because the map may have changed while unlocked; if a take for
    // another ECR arrived meanwhile, the answer is dropped.
    ecr = Find(ecrNo);
    phase_ = Phase::Idle;
    if (!ecr || current_ != ecrNo) return;
    // Counted even when the handler threw or returned no answer.
    ++ecr->commandsHandled;
    if (!answer) return;
    answer_ = *answer;
    SendAnswer(*ecr, std::chrono::milliseconds(ecr->faults.answerDelayMs));
    phase_ = Phase::WaitAnswerAck;
    return;
  }
  // The server's answer to our OnLine message.
  Send(std::string(1, static_cast<char>(hub::kACK)));
  ++ecr->execMark;
  ++ecr->answersTaken;
  ecr->lastAnswer = text;
  phase_ = Phase::Idle;
  // The observer is copied and called unlocked, for the same reasons as the command handler.
  const AnswerObserver observer = observer_;
  if (!observer) return;
  lock.unlock();
  try {
    observer(ecrNo, text);
  } catch (const std::exception& e) {
    std::cerr << "ecrsim: answer observer failed for ECR " << ecrNo << ": " << e.what() << std::endl;
  }
  lock.lock();
}

void EcrSimulator::SendAnswer(SimEcr& ecr, Clock::duration delay) {
  // The answer comes from answer_, so a repeat after a NAK sends the same text.
  std::string block = hub::EcrBlock(answer_);
  if (ecr.faults.badCrcAnswers > 0) {
    --ecr.faults.badCrcAnswers;
    Corrupt(block);
  }
  Send(Garbage(ecr) + block, delay);
}

std::string EcrSimulator::Garbage(SimEcr& ecr) {
  if (ecr.faults.garbageBlocks <= 0) return {};
  --ecr.faults.garbageBlocks;
  return ecr.faults.garbage;
}

void EcrSimulator::Send(const std::string& bytes, Clock::duration delay) {
  // Every send belongs to the exchange in progress; a silenced ECR stops mid-way too.
  const SimEcr* ecr = Find(current_);
  // Bytes are dropped when the exchange's ECR is not played, has been silenced or the line is
  // closed.
  if (!ecr || ecr->faults.silent || line_.Fd() < 0) return;
  const auto start = Clock::now() + delay;
  const auto step = pace_ ? ByteTime() : Clock::duration::zero();
  for (const char c : bytes) {
    // A byte leaves once its wire time has passed after the one before it.
    lastSendDue_ = std::max(start, lastSendDue_) + step;
    outbox_.push_back({static_cast<uint8_t>(c), lastSendDue_});
  }
}

SimEcr* EcrSimulator::Find(int ecrNo) {
  const auto it = ecrs_.find(ecrNo);
  return it == ecrs_.end() ? nullptr : &it->second;
}

const SimEcr* EcrSimulator::Find(int ecrNo) const {
  const auto it = ecrs_.find(ecrNo);
  return it == ecrs_.end() ? nullptr : &it->second;
}

EcrSimulator::Clock::duration EcrSimulator::ByteTime() const {
  // Ten bit times per byte at speed_ bits per second: 10e9 ns divided by 4800 is 2083333 ns.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / speed_));
}

void EcrSimulator::Record(bool fromServer, uint8_t b, Clock::time_point at) {
  // Times are microseconds of the steady clock; firstUs is set only while it is negative, and
  // single bytes are kept only with the byte log on.
  const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  ++(fromServer ? trace_.bytesFromServer : trace_.bytesToServer);
  if (trace_.firstUs < 0) trace_.firstUs = us;
  trace_.lastUs = std::max(trace_.lastUs, us);
  if (byteLog_) trace_.bytes.push_back({fromServer, b, us});
}

void EcrSimulator::Bump() {
  // The counter lets WaitUntil tell a new burst from a spurious wake-up; notify_all also wakes
  // CloseLine and ReopenLine.
  ++generation_;
  changed_.notify_all();
}

}  // namespace till::sim
