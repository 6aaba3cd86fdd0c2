/*
 * Checks the link base's speed and transmit-time arithmetic, the mapping from a port name and
 * optional setting to a device path, and the ECommError texts.
 */
#include "server/line/basic_communication_object.h"

#include <gtest/gtest.h>

#include "server/line/comm_error.h"
#include "server/line/simple_com_object.h"

namespace till::hub {
namespace {

// BitTime is 100000000 / speed, and the expected values fit ten bit times per byte: 9600 baud, 10
// bytes gives 100 × 10416 × 10 ns = 10.416 ms, rounded up to 11.
TEST(TxTime, WholeMillisecondsRoundedUp) {
  const struct {
    uint32_t speed;
    uint32_t bitTime;
    uint32_t bytes;
    uint32_t ms;
  } cases[] = {
      {4800, 20833, 4, 9}, {9600, 10416, 10, 11},   {9600, 10416, 0, 0},    {1200, 83333, 1, 9},
      {38400, 2604, 2, 1}, {14400, 6944, 255, 178}, {4800, 20833, 48, 100},
  };
  for (const auto& c : cases) {
    TSimpleComObject link;  // closed: SetSpeed only computes
    link.SetSpeed(c.speed);
    EXPECT_EQ(link.BitTime, c.bitTime) << c.speed;
    EXPECT_EQ(link.TxTime(c.bytes), c.ms) << c.speed << " baud, " << c.bytes << " bytes";
  }
}

// A non-empty setting wins; COMn with n from 1 maps, in any case, to /dev/ttyS(n-1); anything
// else, COM0 included, just goes under /dev/.
TEST(DevicePathFor, SettingThenComNumberThenDevName) {
  const struct {
    const char* port;
    const char* setting;
    const char* path;
  } cases[] = {
      {"COM1", "", "/dev/ttyS0"},      {"COM12", "", "/dev/ttyS11"},
      {"com3", "", "/dev/ttyS2"},      {"COM1", "/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},
      {"ttyUSB0", "", "/dev/ttyUSB0"}, {"COM0", "", "/dev/COM0"},
      {"COMx", "", "/dev/COMx"},       {"COM", "", "/dev/COM"},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicePathFor(c.port, c.setting), c.path) << c.port;
}

TEST(ECommError, FormatsTheName) {
  EXPECT_STREQ(ECommError(kPortTaken, "COM2").what(), "Port COM2 already taken!");
  EXPECT_STREQ(ECommError(kPortNotOpen, "COM1").what(), "Port not open COM1!");
}

}  // namespace
}  // namespace till::hub
