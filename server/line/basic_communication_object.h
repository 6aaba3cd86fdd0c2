#pragma once
// The abstract link to the ECR line: the elementary exchanges that the poll thread drives.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/line/link_result.h"

namespace till::hub {

class TBasicCommunicationObject {
 public:
  using CheckBlockHandler = std::function<void(TBasicCommunicationObject& sender, uint8_t ecrNo, bool& accept,
                                               const std::string& block)>;

  TBasicCommunicationObject() = default;
  TBasicCommunicationObject(const TBasicCommunicationObject&) = delete;
  TBasicCommunicationObject& operator=(const TBasicCommunicationObject&) = delete;
  virtual ~TBasicCommunicationObject() = default;

  uint32_t Speed = 4800;
  CheckBlockHandler OnCheckBlock;       // decides, before the ACK, whether a block answering a take is taken
  uint32_t BitTime = 100000000 / 4800;  // ten-thousandths of a millisecond per 10-bit byte
  std::string PortName;                 // the name kept in the settings record, e.g. "COM1"
  std::string DevicePath;               // the tty that Open() opens

  virtual void ApplySettings() = 0;
  virtual void Open() = 0;
  virtual void Close(bool skipFree) = 0;
  virtual void StartNoise() = 0;
  virtual void StopNoise() = 0;
  virtual LinkResult TakeEcr(int ecrNo, std::string& block, int maxLen) = 0;
  virtual void FreeEcr() = 0;
  virtual LinkResult SendBlock(std::string_view block) = 0;
  virtual LinkResult GetBlock(std::string& block, int maxLen, uint32_t answerTimeoutMs) = 0;
  virtual bool IsOpen() const = 0;

  void SetSpeed(uint32_t speed);
  // Whole milliseconds, rounded up, that the given number of bytes take on the line.
  uint32_t TxTime(uint32_t bytes) const;
};

// The tty to open: the configured device when set; else COMn -> /dev/ttyS(n-1); else /dev/<name>.
std::string DevicePathFor(std::string_view portName, std::string_view deviceSetting);

}  // namespace till::hub
