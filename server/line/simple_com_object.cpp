/*
 * Drives a serial tty for the line. Open opens and configures the port and creates the noise
 * thread. Close frees the ECR, stops the noise thread and closes the port. TakeEcr, SendBlock and
 * GetBlock clear the receive trace, run their Impl and pass the result through Traced. The Impls
 * send frames with WriteStamped, which records the tick and wire time of each write, and they read
 * through ReadByte one read slot at a time. portLock_ serialises port access with the noise
 * thread, while the receive buffer belongs to the exchange thread alone.
 */
#include "server/line/simple_com_object.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "common/log_file.h"
#include "common/short_string.h"
#include "common/ticks.h"
#include "server/line/block_receiver.h"
#include "server/line/comm_error.h"
#include "server/line/frames.h"
#include "server/line/noise_thread.h"

namespace till::hub {

namespace {

// Example: ("Read error ", 5, "GetBlock") gives "Read error 5! GetBlock".
std::string ErrText(std::string_view head, int err, std::string_view place) {
  return std::string(head) + std::to_string(err) + "! " + std::string(place);
}

// "0A 61 62 0D | .ab." : the bytes in hex, then as text with non-printing bytes as dots.
std::string TraceText(std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string hex, text;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (!hex.empty()) hex += ' ';
    hex += digits[b >> 4];
    hex += digits[b & 15];
    text += (b >= 0x20 && b < 0x7F) ? c : '.';
  }
  return hex + " | " + text;
}

std::string Cut(const std::string& text, int maxLen) {
  // A negative maxLen is clamped to 0.
  return ShortString(text, static_cast<std::size_t>(std::max(maxLen, 0)));
}

}  // namespace

TSimpleComObject::TSimpleComObject() = default;

TSimpleComObject::~TSimpleComObject() {
  if (!IsOpen()) return;
  try {
    // Sends the free frame before closing; a range error from Preamble is rethrown after the port
    // closes and is caught below.
    Close(false);
  } catch (const std::exception& e) {
    // A destructor cannot pass it on; the port is closed all the same.
    LogException("TSimpleComObject.Destroy", e);
  }
}

void TSimpleComObject::ApplySettings() {
  // Recomputed even while closed, so that Preamble matches Speed once the port opens.
  SpeedIndex = PreambleIndex(Speed);
  if (!IsOpen()) return;
  int err = 0;
  {
    std::lock_guard lock(portLock_);
    err = port_.Configure(Speed);
  }
  if (err != 0) {
    // Closes without sending a free frame on a port that could not be configured.
    Close(true);
    throw ECommError(kPortConfigFailed, PortName);
  }
}

void TSimpleComObject::Open() {
  if (IsOpen()) throw ECommError(kPortTaken, PortName);
  const std::string path = DevicePath.empty() ? DevicePathFor(PortName, {}) : DevicePath;
  int err = 0;
  {
    std::lock_guard lock(portLock_);
    err = port_.Open(path);
    // Clears the buffer under the lock, so that bytes from an earlier session are never delivered.
    rxPos_ = rxLen_ = 0;
  }
  if (err != 0) {
    const std::string text = ECommError::Format(kPortOpenFailed, path);
    WriteLog(text);
    throw ECommError(text);
  }
  // If this throws, ApplySettings has already closed the port.
  ApplySettings();
  noise_ = std::make_unique<TNoiseThread>(*this);
}

void TSimpleComObject::Close(bool skipFree) {
  if (!IsOpen()) return;
  std::exception_ptr freeFailed;
  if (!skipFree) {
    try {
      FreeEcr();
    } catch (const std::out_of_range&) {
      freeFailed = std::current_exception();  // close anyway, then report it
    }
  }
  // The noise thread is stopped and destroyed before the port is closed.
  if (noise_) {
    noise_->Terminate();
    noise_.reset();
  }
  {
    std::lock_guard lock(portLock_);
    port_.Close();
  }
  if (freeFailed) std::rethrow_exception(freeFailed);
}

void TSimpleComObject::StartNoise() {
  if (noise_) noise_->Start();
}

void TSimpleComObject::StopNoise() {
  if (noise_) noise_->RequestStop();
}

int TSimpleComObject::WriteStamped(std::string_view bytes, WriteStamp& stamp) {
  std::lock_guard lock(portLock_);
  if (Trace) WriteLog("TX " + TraceText(bytes));
  // The tick is taken before writing; answer deadlines count from it plus the wire time of the
  // bytes actually written.
  stamp.tick = TickMs();
  LastWriteTick.store(stamp.tick);
  std::size_t written = 0;
  const int err = port_.WriteAll(bytes, written, kWriteGiveUpMs);
  stamp.txTime = TxTime(static_cast<uint32_t>(written));
  LastTxTime.store(stamp.txTime);
  return err;
}

bool TSimpleComObject::WriteFileCs(std::string_view bytes) {
  WriteStamp stamp;
  const int err = WriteStamped(bytes, stamp);
  // errno is set so that callers can read the error as they would after a system call.
  errno = err;
  return err == 0;
}

bool TSimpleComObject::WriteFileCs(const uint8_t* bytes, std::size_t count) {
  return WriteFileCs(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

int TSimpleComObject::AckNakStamped(uint8_t code, WriteStamp& stamp) {
  const int err = WriteStamped(AckNakFrame(code), stamp);
  if (err != 0) WriteLog(ErrText("Write error ", err, "AckNak"));
  return err;
}

void TSimpleComObject::AckNak(uint8_t code) {
  WriteStamp stamp;
  AckNakStamped(code, stamp);
}

void TSimpleComObject::CheckOpen() const {
  if (!IsOpen()) throw ECommError(kPortNotOpen, PortName);
}

int TSimpleComObject::Preamble() const {
  // SpeedIndex is -1 when Speed is not in the table, so a take at such a speed fails here.
  if (SpeedIndex < 0 || SpeedIndex >= static_cast<int>(PreambleTable.size())) {
    throw std::out_of_range("Range check error");
  }
  return PreambleTable[static_cast<std::size_t>(SpeedIndex)].count;
}

void TSimpleComObject::DiscardInput() {
  std::lock_guard lock(portLock_);
  rxPos_ = rxLen_ = 0;
  port_.FlushInput();
  // Whatever is still on its way within one read slot goes too.
  const int64_t end = TickMs() + kReadSlotMs;
  // Each wait is limited to what remains of the slot; the loop stops at the first quiet wait or
  // failed read.
  for (int64_t left = kReadSlotMs; left > 0; left = end - TickMs()) {
    if (TtyPort::WaitInput(port_.Fd(), static_cast<int>(left)) != TtyPort::Wait::Readable) break;
    std::array<uint8_t, 2048> junk{};
    if (port_.Read(junk.data(), junk.size()) <= 0) break;
  }
}

void TSimpleComObject::ReportPortLost(int err) {
  WriteLog(ErrText("Read error ", err, "GetBlock"));
  if (OnComError) OnComError();
}

std::optional<uint8_t> TSimpleComObject::ReadByte(int64_t deadline) {
  // Buffered bytes are served first; the port is read again only after all of them are consumed.
  if (rxPos_ < rxLen_) return rxBuf_[rxPos_++];
  // Example: with now = 1000 and deadline = 1004, the wait ends at 1005, so the caller's TickMs()
  // > deadline test stops it.
  const int64_t slotEnd = std::min(TickMs() + kReadSlotMs, deadline + 1);
  // The wait needs no lock: the noise thread may write meanwhile.
  const auto wait = TtyPort::WaitInput(port_.Fd(), static_cast<int>(slotEnd - TickMs()));
  int lostErr = 0;
  if (wait != TtyPort::Wait::Timeout) {
    std::lock_guard lock(portLock_);
    // Checked again under the lock, because the port may have closed during the unlocked wait.
    if (port_.IsOpen()) {
      const long n = port_.Read(rxBuf_.data(), rxBuf_.size());
      if (n > 0) {
        rxPos_ = 0;
        rxLen_ = static_cast<std::size_t>(n);
        if (Trace) rxTrace_.append(reinterpret_cast<const char*>(rxBuf_.data()), rxLen_);
        return rxBuf_[rxPos_++];
      }
      if (n == 0) {
        lostErr = EIO;  // a tty reads 0 bytes only after a hang-up
      } else if (IsPortLostError(errno)) {
        lostErr = errno;
      } else if (errno == EAGAIN && wait == TtyPort::Wait::Lost) {
        lostErr = EIO;
      }
    }
  }
  if (lostErr != 0) ReportPortLost(lostErr);
  // A failing or closed port answers at once; wait out the slot rather than spin.
  const int64_t rest = slotEnd - TickMs();
  if (rest > 0 && wait != TtyPort::Wait::Timeout) {
    std::this_thread::sleep_for(std::chrono::milliseconds(rest));
  }
  return std::nullopt;
}

LinkResult TSimpleComObject::Traced(const char* exchange, LinkResult result) {
  if (Trace) {
    WriteLog(std::string("RX ") + TraceText(rxTrace_) + " -> " + exchange + " " + ResultText(result));
  }
  rxTrace_.clear();
  return result;
}

LinkResult TSimpleComObject::TakeEcr(int ecrNo, std::string& block, int maxLen) {
  CheckOpen();
  // Cleared first, so the trace covers only this exchange.
  rxTrace_.clear();
  return Traced("TakeEcr", TakeEcrImpl(ecrNo, block, maxLen));
}

LinkResult TSimpleComObject::SendBlock(std::string_view block) {
  CheckOpen();
  rxTrace_.clear();
  return Traced("SendBlock", SendBlockImpl(block));
}

LinkResult TSimpleComObject::GetBlock(std::string& block, int maxLen, uint32_t answerTimeoutMs) {
  CheckOpen();
  rxTrace_.clear();
  return Traced("GetBlock", GetBlockImpl(block, maxLen, answerTimeoutMs));
}

LinkResult TSimpleComObject::TakeEcrImpl(int ecrNo, std::string& block, int maxLen) {
  block.clear();
  // Stale bytes are dropped before the take frame, so only the answer is parsed.
  DiscardInput();
  WriteStamp stamp;
  if (const int err = WriteStamped(TakeFrame(ecrNo), stamp); err != 0) {
    WriteLog(ErrText("Write error ", err, "TakeEcr"));
  }
  // Example: a take frame with 6 ms of wire time must start its answer by the write tick plus 56
  // ms.
  BlockWait wait{stamp.tick, static_cast<int64_t>(stamp.txTime) + kTakeAnswerMs, false};
  BlockReceiver rx;
  const auto end = AwaitBlockEnd(rx, wait);
  // Nothing at all is lrTimeOut, the miss that TSilentEcrs counts; a block that started and then
  // stalled is lrByteTimeOut.
  if (!end) return wait.started ? lrByteTimeOut : lrTimeOut;
  if (*end == BlockReceiver::Step::Bad) return lrBadCRC;
  bool accept = true;
  // The check runs before any ACK. A refused block is still returned but not acknowledged.
  if (OnCheckBlock) OnCheckBlock(*this, static_cast<uint8_t>(ecrNo), accept, rx.Text());
  block = Cut(rx.Text(), maxLen);
  if (!accept) return lrRefused;
  AckNak(kACK);
  return lrOK;
}

std::optional<BlockReceiver::Step> TSimpleComObject::AwaitBlockEnd(BlockReceiver& rx, BlockWait& wait) {
  while (true) {
    const auto b = ReadByte(wait.base + wait.timeout);
    const int64_t now = TickMs();
    // A byte that arrives after the deadline is ignored.
    if (now > wait.base + wait.timeout) return std::nullopt;
    if (!b) continue;
    switch (const auto step = rx.Feed(*b)) {
      case BlockReceiver::Step::None: break;
      case BlockReceiver::Step::Started:
        // From the opening LF on, every byte must follow the one before within 100 ms.
        wait.started = true;
        wait.timeout = kInterByteMs;
        wait.base = now;
        break;
      // Each byte moves the base, so the 100 ms limit applies between bytes, not to the whole
      // block.
      case BlockReceiver::Step::Byte: wait.base = now; break;
      case BlockReceiver::Step::Good:
      case BlockReceiver::Step::Bad: return step;
    }
  }
}

void TSimpleComObject::FreeEcr() {
  CheckOpen();
  WriteStamp stamp;
  // The free frame carries the preamble for the current speed; a failed write is only logged.
  if (const int err = WriteStamped(FreeFrame(Preamble()), stamp); err != 0) {
    WriteLog(ErrText("WriteFileCs error ", err, "FreeEcr"));
  }
}

LinkResult TSimpleComObject::SendBlockImpl(std::string_view block) {
  const std::string frame = BuildBlock(ShortString(block), Preamble());
  // kRetries = 8 allows up to nine sends of the frame.
  int retries = kRetries;
  WriteStamp stamp;
  WriteStamped(frame, stamp);  // a failed write shows as a missing acknowledgement
  // The ACK is awaited up to 5000 ms beyond the frame's wire time, counted from the write tick.
  int64_t deadline = stamp.tick + stamp.txTime + kAckWaitMs;
  while (true) {
    const auto b = ReadByte(deadline);
    if (TickMs() > deadline) return lrTimeOut;
    if (!b) continue;
    if (*b == kACK) return lrOK;
    // Other bytes are skipped, and the wait keeps the same deadline.
    if (*b != kNAK) continue;
    // A NAK to the ninth send returns lrNAK.
    if (retries == 0) return lrNAK;
    --retries;
    WriteStamped(frame, stamp);
    deadline = stamp.tick + stamp.txTime + kAckWaitMs;
  }
}

LinkResult TSimpleComObject::GetBlockImpl(std::string& block, int maxLen, uint32_t answerTimeoutMs) {
  int retries = kRetries;
  // The answer time counts from the end of the last write recorded by WriteStamped.
  BlockWait wait{LastWriteTick.load(), static_cast<int64_t>(answerTimeoutMs) + LastTxTime.load(), false};
  BlockReceiver rx;
  block.clear();
  while (true) {
    const auto end = AwaitBlockEnd(rx, wait);
    if (!end) return wait.started ? lrByteTimeOut : lrTimeOut;
    if (*end == BlockReceiver::Step::Good) {
      AckNak(kACK);
      block = Cut(rx.Text(), maxLen);
      return lrOK;
    }
    // A bad block is answered with NAK and awaited again; after the eighth NAK a further bad block
    // returns lrNAK.
    if (retries == 0) return lrNAK;
    --retries;
    WriteStamp stamp;
    AckNakStamped(kNAK, stamp);
    // The repeat must begin within the inter-byte time after the NAK has left.
    wait.base = stamp.tick + stamp.txTime;
    // The receiver starts over, so the repeated block is parsed from its beginning.
    rx.Reset();
  }
}

}  // namespace till::hub
