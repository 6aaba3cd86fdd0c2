/*
 * Turns a line speed into the per-byte timing that TxTime rounds to milliseconds, and maps a
 * settings port name to the tty to open.
 */
#include "server/line/basic_communication_object.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace till::hub {

void TBasicCommunicationObject::SetSpeed(uint32_t speed) {
  // A zero speed would divide by zero here and in every later TxTime.
  if (speed == 0) throw std::invalid_argument("Invalid line speed 0");
  BitTime = 100000000 / speed;
  Speed = speed;
  // ApplySettings runs last, so the override sees the new Speed and BitTime.
  ApplySettings();
}

uint32_t TBasicCommunicationObject::TxTime(uint32_t bytes) const {
  const uint64_t total = static_cast<uint64_t>(bytes) * BitTime;
  // Ceiling division: 10 bytes at 4800 give 10 * 20833 = 208330, so 20 whole ms plus a remainder,
  // returned as 21.
  return static_cast<uint32_t>(total / 10000 + (total % 10000 != 0 ? 1 : 0));
}

std::string DevicePathFor(std::string_view portName, std::string_view deviceSetting) {
  if (!deviceSetting.empty()) return std::string(deviceSetting);
  if (portName.size() > 3) {
    const std::string_view prefix = portName.substr(0, 3);
    const bool isCom = std::toupper(static_cast<unsigned char>(prefix[0])) == 'C' &&
                       std::toupper(static_cast<unsigned char>(prefix[1])) == 'O' &&
                       std::toupper(static_cast<unsigned char>(prefix[2])) == 'M';
    const std::string_view digits = portName.substr(3);
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be a number above 0: "com2" gives /dev/ttyS1, while "COM0" and "COM1a"
    // fall through to /dev/COM0 and /dev/COM1a.
    if (isCom && ec == std::errc() && end == digits.data() + digits.size() && number >= 1) {
      return "/dev/ttyS" + std::to_string(number - 1);
    }
  }
  return "/dev/" + std::string(portName);
}

}  // namespace till::hub
