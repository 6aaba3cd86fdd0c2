/*
 * Tests ServerSettings as a raw byte record. It checks the first-run defaults, that every field
 * sits at a fixed little-endian offset in a hand-built RecordImage, that strings are cut to their
 * capacity and stale characters cleared, that the one-based accessors refuse outside indexes, and
 * which values SettingsPlausible accepts. BytesOf copies the struct so that whole records can be
 * compared byte for byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/settings/server_settings.h"
#include "server/settings/settings_file_image.h"

namespace till::hub {
namespace {

// The copy has sizeof the struct, so comparing it with the 1363-byte image also fails if the
// struct has padding or extra bytes.
std::vector<uint8_t> BytesOf(const ServerSettings& s) {
  std::vector<uint8_t> out(sizeof s);
  std::memcpy(out.data(), &s, sizeof s);
  return out;
}

TEST(SettingsRecord, DefaultsAreTheFirstRunValues) {
  const ServerSettings s;
  EXPECT_EQ(s.PortName.Get(), "COM1");
  EXPECT_EQ(s.Speed, 4800);
  EXPECT_EQ(s.IpPort, 4999);
  EXPECT_EQ(s.AdminPassword.Get(), "");
  EXPECT_EQ(s.NextNumber, 1);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(s.SetPassword(k).Get(), "") << k;
  for (int n = 1; n <= 99; ++n) {
    const TEcrRecord& r = s.Ecr(n);
    EXPECT_EQ(r.EcrNumber, 0) << n;
    EXPECT_EQ(r.EcrCounter, 1) << n;
    EXPECT_EQ(r.SerialNo, 0) << n;
    EXPECT_EQ(r.EcrMode, 0) << n;
    EXPECT_EQ(r.ModeTimer, 0) << n;
  }
}

// Every field written through the struct lands at its place in the stored image.
TEST(SettingsRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  ServerSettings s;
  test::RecordImage image;
  s.PortName.Set("ttyUSB");
  image.PutStr(0, "ttyUSB");
  s.Speed = 38400;
  image.Put16(7, 38400);
  s.IpPort = 0xA1B2;
  image.Put16(9, 0xA1B2);
  s.AdminPassword.Set("secret123");
  image.PutStr(11, "secret123");
  // Signed fields are stored in two's complement, so -2 becomes 0xFFFFFFFE.
  s.NextNumber = -2;
  image.Put32(21, 0xFFFFFFFEu);
  // SET password k starts at 15 + 10k and takes a length byte plus nine characters: k = 1 is at
  // 25, and k = 15 is at 165 and ends at 174.
  for (int k = 1; k <= 15; ++k) {
    const std::string pw = "p" + std::to_string(k * 7);
    s.SetPassword(k).Set(pw);
    image.PutStr(static_cast<std::size_t>(15 + 10 * k), pw);
  }
  // ECR record n starts at 163 + 12n: n = 1 is at 175, and n = 99 is at 1351 and ends at 1362,
  // which fills the 1363-byte image.
  for (int n = 1; n <= 99; ++n) {
    const auto off = static_cast<std::size_t>(163 + 12 * n);
    TEcrRecord& r = s.Ecr(n);
    r.EcrNumber = 0x01020300 + n;
    image.Put32(off, static_cast<uint32_t>(0x01020300 + n));
    r.EcrCounter = static_cast<uint16_t>(0xF000 + n);
    image.Put16(off + 4, static_cast<uint16_t>(0xF000 + n));
    r.SerialNo = -n;
    image.Put32(off + 6, static_cast<uint32_t>(-n));
    r.EcrMode = static_cast<uint8_t>(n % 4);
    image.PutByte(off + 10, static_cast<uint8_t>(n % 4));
    r.ModeTimer = static_cast<uint8_t>(n);
    image.PutByte(off + 11, static_cast<uint8_t>(n));
  }
  EXPECT_EQ(BytesOf(s), image.bytes());
}

TEST(SettingsRecord, ShortStringsAreCutAndCleared) {
  ServerSettings s;
  // The port name holds six characters, so "COM123456" keeps only "COM123".
  s.PortName.Set("COM123456");
  EXPECT_EQ(s.PortName.Get(), "COM123");
  s.PortName.Set("C2");
  EXPECT_EQ(s.PortName.Get(), "C2");
  // Byte 0 is the length, so byte 3 held the 'M' of "COM123"; setting "C2" must zero it.
  EXPECT_EQ(BytesOf(s)[3], 0) << "characters of the longer old value stay behind";
  s.AdminPassword.Set("0123456789abc");
  EXPECT_EQ(s.AdminPassword.Get(), "012345678");
  // A damaged length byte never reads past the field.
  s.AdminPassword.Len = 200;
  EXPECT_EQ(s.AdminPassword.Get().size(), 9u);
}

TEST(SettingsRecord, OneBasedAccessRejectsOutsideIndexes) {
  ServerSettings s;
  for (int bad : {0, 16, -1}) EXPECT_THROW(s.SetPassword(bad), std::out_of_range) << bad;
  for (int bad : {0, 100, -1}) EXPECT_THROW(s.Ecr(bad), std::out_of_range) << bad;
  // The accessors are one-based: Ecr(99) is EcrRecords[98] and SetPassword(15) is
  // SetPasswords[14].
  s.Ecr(99).SerialNo = 77;
  EXPECT_EQ(s.EcrRecords[98].SerialNo, 77);
  s.SetPassword(15).Set("listen");
  EXPECT_EQ(s.SetPasswords[14].Get(), "listen");
}

TEST(SettingsRecord, PlausibilityAcceptsWhatTheServerWritesOnly) {
  struct Case {
    const char* name;
    void (*change)(ServerSettings&);
    bool plausible;
  };
  // Speeds 1200, 4800, 14400 and 38400 pass, while 0, 4801 and 57600 fail. Any string length above
  // its capacity fails, and ECR fields and NextNumber are not checked.
  const Case cases[] = {
      {"defaults", [](ServerSettings&) {}, true},
      {"speed 1200", [](ServerSettings& s) { s.Speed = 1200; }, true},
      {"speed 14400", [](ServerSettings& s) { s.Speed = 14400; }, true},
      {"speed 38400", [](ServerSettings& s) { s.Speed = 38400; }, true},
      {"speed 4801", [](ServerSettings& s) { s.Speed = 4801; }, false},
      {"speed 0", [](ServerSettings& s) { s.Speed = 0; }, false},
      {"speed 57600", [](ServerSettings& s) { s.Speed = 57600; }, false},
      {"port name full", [](ServerSettings& s) { s.PortName.Set("COM123"); }, true},
      {"port name length 7", [](ServerSettings& s) { s.PortName.Len = 7; }, false},
      {"admin password 9", [](ServerSettings& s) { s.AdminPassword.Set("123456789"); }, true},
      {"admin password length 10", [](ServerSettings& s) { s.AdminPassword.Len = 10; }, false},
      {"SET password 15 length 10", [](ServerSettings& s) { s.SetPassword(15).Len = 10; }, false},
      {"SET password 1 length 255", [](ServerSettings& s) { s.SetPassword(1).Len = 255; }, false},
      {"any ECR values",
       [](ServerSettings& s) {
         s.Ecr(5).EcrNumber = -9;
         s.Ecr(5).EcrCounter = 65535;
         s.NextNumber = -100;
       },
       true},
  };
  for (const Case& c : cases) {
    ServerSettings s;
    c.change(s);
    EXPECT_EQ(SettingsPlausible(s), c.plausible) << c.name;
  }
}

}  // namespace
}  // namespace till::hub
