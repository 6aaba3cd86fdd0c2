#pragma once
// The link on a serial tty: take, free, send and receive blocks with the line's timing and
// retries, plus the noise thread that keeps an idle line alive.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/line/basic_communication_object.h"
#include "server/line/block_receiver.h"
#include "server/line/tty_port.h"

namespace till::hub {

class TNoiseThread;

class TSimpleComObject : public TBasicCommunicationObject {
 public:
  static constexpr int kReadSlotMs = 10;       // longest single wait for input
  static constexpr int kTakeAnswerMs = 50;     // beyond the take frame's wire time
  static constexpr int kInterByteMs = 100;     // between the bytes of a started block
  static constexpr int kAckWaitMs = 5000;      // beyond the block's wire time
  static constexpr int kRetries = 8;           // repeats after the first attempt
  static constexpr int kWriteGiveUpMs = 2000;  // a driver buffer that stays full

  TSimpleComObject();
  ~TSimpleComObject() override;

  void ApplySettings() override;
  void Open() override;
  void Close(bool skipFree) override;
  void StartNoise() override;
  void StopNoise() override;
  LinkResult TakeEcr(int ecrNo, std::string& block, int maxLen) override;
  void FreeEcr() override;
  LinkResult SendBlock(std::string_view block) override;
  LinkResult GetBlock(std::string& block, int maxLen, uint32_t answerTimeoutMs) override;
  bool IsOpen() const override { return port_.IsOpen(); }

  // Under the port lock: stamp, write, drain. On failure errno holds the system error.
  bool WriteFileCs(const uint8_t* bytes, std::size_t count);
  bool WriteFileCs(std::string_view bytes);
  void AckNak(uint8_t code);

  // Read by the noise thread without the lock.
  std::atomic<int64_t> LastWriteTick{0};  // tick taken just before the last write started
  std::atomic<uint32_t> LastTxTime{0};    // wire time of the last write's bytes
  int SpeedIndex = -1;                    // row of Speed in the preamble table, or -1
  std::function<void()> OnComError;       // a read found the device gone
  // Every frame written and every byte read, with each exchange's result, goes to the log.
  std::atomic<bool> Trace{false};

 private:
  // The deadline of a block being awaited: base + timeout, moved on by every byte.
  struct BlockWait {
    int64_t base;
    int64_t timeout;
    bool started;
  };
  struct WriteStamp {
    int64_t tick = 0;
    uint32_t txTime = 0;
  };

  // Returns 0 or errno; the stamp is that of this very write even if noise follows at once.
  int WriteStamped(std::string_view bytes, WriteStamp& stamp);
  int AckNakStamped(uint8_t code, WriteStamp& stamp);
  void CheckOpen() const;
  int Preamble() const;  // of SpeedIndex; a speed outside the table is a range error
  void DiscardInput();
  // The next received byte, waiting one read slot at most and never past the deadline by more
  // than a millisecond; nothing when none came.
  std::optional<uint8_t> ReadByte(int64_t deadline);
  // Feeds received bytes to the receiver until a block ends, good or bad; nothing when the
  // deadline passes first.
  std::optional<BlockReceiver::Step> AwaitBlockEnd(BlockReceiver& rx, BlockWait& wait);
  LinkResult TakeEcrImpl(int ecrNo, std::string& block, int maxLen);
  LinkResult SendBlockImpl(std::string_view block);
  LinkResult GetBlockImpl(std::string& block, int maxLen, uint32_t answerTimeoutMs);
  // Logs what the exchange received and its result when tracing; returns the result.
  LinkResult Traced(const char* exchange, LinkResult result);
  void ReportPortLost(int err);

  TtyPort port_;
  std::unique_ptr<TNoiseThread> noise_;
  std::mutex portLock_;
  // Bytes read but not yet consumed; only the exchange thread touches them.
  std::array<uint8_t, 256> rxBuf_{};
  std::size_t rxPos_ = 0;
  std::size_t rxLen_ = 0;
  std::string rxTrace_;  // bytes received in the current exchange, while tracing
};

}  // namespace till::hub
