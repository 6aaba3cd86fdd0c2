#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "server/settings/settings_file_image.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

namespace fs = std::filesystem;
using test::KeyBytes;

constexpr std::size_t kFileSize = 1380;
// Every byte valid per the key rule, and so is their exclusive or (0xCC).
constexpr KeyBytes kKey = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB};

// Hands out the given bytes in order; running dry is a test failure, not an endless loop.
TCodeStru::ByteSource Sequence(std::vector<uint8_t> bytes) {
  auto queue = std::make_shared<std::deque<uint8_t>>(bytes.begin(), bytes.end());
  return [queue]() -> uint8_t {
    if (queue->empty()) throw std::runtime_error("key source ran dry");
    const uint8_t b = queue->front();
    queue->pop_front();
    return b;
  };
}

// A record with a distinct value in every field, filled in both as struct and as image.
struct SampleRecord {
  ServerSettings settings;
  test::RecordImage image;

  SampleRecord() {
    settings.PortName.Set("COM3");
    image.PutStr(0, "COM3");
    settings.Speed = 19200;
    image.Put16(7, 19200);
    settings.IpPort = 5001;
    image.Put16(9, 5001);
    settings.AdminPassword.Set("admin");
    image.PutStr(11, "admin");
    settings.NextNumber = 1234;
    image.Put32(21, 1234);
    for (int k = 1; k <= 15; ++k) {
      const std::string pw = "pw" + std::to_string(k);
      settings.SetPassword(k).Set(pw);
      image.PutStr(static_cast<std::size_t>(15 + 10 * k), pw);
    }
    for (int n = 1; n <= 99; ++n) {
      const auto off = static_cast<std::size_t>(163 + 12 * n);
      settings.Ecr(n).EcrNumber = 100 + n;
      image.Put32(off, static_cast<uint32_t>(100 + n));
      settings.Ecr(n).EcrCounter = static_cast<uint16_t>(300 * n);
      image.Put16(off + 4, static_cast<uint16_t>(300 * n));
      settings.Ecr(n).SerialNo = 7000000 + n;
      image.Put32(off + 6, static_cast<uint32_t>(7000000 + n));
      settings.Ecr(n).EcrMode = static_cast<uint8_t>(n % 4);
      image.PutByte(off + 10, static_cast<uint8_t>(n % 4));
      settings.Ecr(n).ModeTimer = static_cast<uint8_t>(n % 16);
      image.PutByte(off + 11, static_cast<uint8_t>(n % 16));
    }
  }
};

std::vector<uint8_t> BytesOf(const ServerSettings& s) {
  std::vector<uint8_t> out(sizeof s);
  std::memcpy(out.data(), &s, sizeof s);
  return out;
}

std::string KeyString(const KeyBytes& key) { return std::string(key.begin(), key.end()); }

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class SettingsFile : public ::testing::Test {
 protected:
  test::TempDir dir;
  fs::path path = dir / "tillhub.STG";
};

TEST_F(SettingsFile, KnownKeyGivesKnownBytesAndLoadsBack) {
  SampleRecord sample;
  ASSERT_EQ(BytesOf(sample.settings), sample.image.bytes());
  const uint8_t check = test::KeyXor(kKey);
  ASSERT_TRUE(TCodeStru::ValidKeyByte(check));

  TCodeStru stru(path, sample.settings);
  ASSERT_TRUE(stru.Valid());
  stru.SetKeySource(Sequence({kKey.begin(), kKey.end()}));
  ASSERT_TRUE(stru.Save());

  const std::string written = test::ReadFile(path);
  ASSERT_EQ(written.size(), kFileSize);
  EXPECT_EQ(written, test::EncodeFile(sample.image.bytes(), kKey, check));
  EXPECT_EQ(BytesOf(sample.settings), sample.image.bytes()) << "save must leave the record as it was";

  ServerSettings loaded;
  TCodeStru reader(path, loaded);
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(BytesOf(loaded), sample.image.bytes());
  EXPECT_EQ(loaded.PortName.Get(), "COM3");
  EXPECT_EQ(loaded.Ecr(99).SerialNo, 7000099);
}

TEST_F(SettingsFile, KeyDrawSkipsInvalidBytesAndRedrawsOnInvalidCheckByte) {
  ServerSettings s;
  TCodeStru stru(path, s);
  std::vector<uint8_t> draws;
  // First round: invalid bytes are skipped; twelve 0x11 have the check byte 0x00, so the
  // whole key is drawn again.
  draws.insert(draws.end(), {0x00, 0x0F, 0xF0, 0x1F, 0xF1, 0xFF, 0x10});
  draws.insert(draws.end(), 12, 0x11);
  // Second round: the known key with invalid bytes between its bytes.
  for (uint8_t b : kKey) draws.insert(draws.end(), {0xE0, b});
  stru.SetKeySource(Sequence(draws));
  ASSERT_TRUE(stru.Save());
  const std::string written = test::ReadFile(path);
  ASSERT_EQ(written.size(), kFileSize);
  EXPECT_EQ(written.substr(0, 12), KeyString(kKey));
  EXPECT_EQ(static_cast<uint8_t>(written[12]), test::KeyXor(kKey));
}

TEST_F(SettingsFile, ValidKeyByteRule) {
  int valid = 0;
  for (int b = 0; b < 256; ++b) {
    const int low = b & 0xF;
    const int high = b >> 4;
    const bool expected = low != 0 && low != 15 && high != 0 && high != 15;
    EXPECT_EQ(TCodeStru::ValidKeyByte(static_cast<uint8_t>(b)), expected) << b;
    valid += expected;
  }
  EXPECT_EQ(valid, 14 * 14);
}

// After a save, change one byte of the file at a time; the next load must keep the current
// values. The checksum catches every record byte but byte 0 (weight 0 * 0): its changes are
// caught by the port name length only when they make it 7 or more. A changed length 0 to 6
// is a port name the program could have written, so no sound rule can refuse it; those six
// values of byte 0 are left out. Header bytes are caught because any single change breaks
// "check byte = exclusive or of the key".
TEST_F(SettingsFile, AnySingleChangedByteKeepsCurrentValues) {
  SampleRecord sample;
  {
    TCodeStru writer(path, sample.settings);
    writer.SetKeySource(Sequence({kKey.begin(), kKey.end()}));
    ASSERT_TRUE(writer.Save());
  }
  const std::string good = test::ReadFile(path);
  ASSERT_EQ(good.size(), kFileSize);

  ServerSettings current;
  current.NextNumber = 42;
  current.Ecr(3).EcrCounter = 9;
  const std::vector<uint8_t> before = BytesOf(current);
  TCodeStru reader(path, current);

  const uint8_t portLenScrambled = static_cast<uint8_t>(good[13]);
  const uint8_t portLenMask = kKey[0] ^ test::KeyXor(kKey);
  int tried = 0;
  for (std::size_t pos = 0; pos < kFileSize; ++pos) {
    // Byte 0 of the record gets every value; the other bytes a low, a high and a full flip.
    std::vector<uint8_t> values;
    if (pos == 13) {
      for (int v = 0; v < 256; ++v) {
        if (v == portLenScrambled) continue;
        if ((v ^ portLenMask) <= 6) continue;  // a plausible port name length, see above
        values.push_back(static_cast<uint8_t>(v));
      }
    } else {
      for (uint8_t flip : {0x01, 0x80, 0xFF}) {
        values.push_back(static_cast<uint8_t>(good[pos]) ^ flip);
      }
    }
    for (uint8_t v : values) {
      std::string bad = good;
      bad[pos] = static_cast<char>(v);
      test::WriteFile(path, bad);
      ++tried;
      ASSERT_FALSE(reader.Load()) << "byte " << pos << " changed to " << int(v);
      ASSERT_EQ(BytesOf(current), before) << "byte " << pos << " changed to " << int(v);
    }
  }
  EXPECT_EQ(tried, 3 * (kFileSize - 1) + 255 - 6);

  test::WriteFile(path, good);
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(BytesOf(current), sample.image.bytes());
}

// Files whose checksum is right but whose content no save could have written.
TEST_F(SettingsFile, SoundChecksumButImpossibleContentIsRefused) {
  struct Case {
    const char* name;
    KeyBytes key;
    int checkDelta;  // added to the key's exclusive or
    void (*change)(test::RecordImage&);
  };
  KeyBytes invalidKey = kKey;
  invalidKey[4] = 0x9F;
  KeyBytes xorInvalid = kKey;  // byte 11 0xCB -> 0xC7 (valid) turns the exclusive or 0xCC into 0xC0
  xorInvalid[11] = 0xCB ^ 0x0C;
  const Case cases[] = {
      {"key byte 0x9F", invalidKey, 0, [](test::RecordImage&) {}},
      {"check byte not the key's exclusive or", kKey, 1, [](test::RecordImage&) {}},
      {"check byte invalid though consistent", xorInvalid, 0, [](test::RecordImage&) {}},
      {"speed 4801", kKey, 0, [](test::RecordImage& r) { r.Put16(7, 4801); }},
      {"port name length 7", kKey, 0, [](test::RecordImage& r) { r.PutByte(0, 7); }},
      {"admin password length 10", kKey, 0, [](test::RecordImage& r) { r.PutByte(11, 10); }},
      {"SET password 15 length 200", kKey, 0, [](test::RecordImage& r) { r.PutByte(165, 200); }},
  };
  ASSERT_EQ(test::KeyXor(xorInvalid), 0xC0);
  for (const Case& c : cases) {
    SampleRecord sample;
    c.change(sample.image);
    const auto check = static_cast<uint8_t>(test::KeyXor(c.key) + c.checkDelta);
    test::WriteFile(path, test::EncodeFile(sample.image.bytes(), c.key, check));
    ServerSettings current;
    TCodeStru reader(path, current);
    EXPECT_FALSE(reader.Load()) << c.name;
    EXPECT_EQ(BytesOf(current), BytesOf(ServerSettings{})) << c.name;
  }
  // The same encoding of an untouched record loads.
  SampleRecord sample;
  test::WriteFile(path, test::EncodeFile(sample.image.bytes(), kKey, test::KeyXor(kKey)));
  ServerSettings current;
  TCodeStru reader(path, current);
  EXPECT_TRUE(reader.Load());
  EXPECT_EQ(BytesOf(current), sample.image.bytes());
}

TEST_F(SettingsFile, TwoSavesDifferAndBothLoadTheSameRecord) {
  SampleRecord sample;
  TCodeStru stru(path, sample.settings);
  ASSERT_TRUE(stru.Save());
  const std::string first = test::ReadFile(path);
  ASSERT_TRUE(stru.Save());
  const std::string second = test::ReadFile(path);
  ASSERT_EQ(first.size(), kFileSize);
  ASSERT_EQ(second.size(), kFileSize);
  EXPECT_NE(first.substr(0, 13), second.substr(0, 13));
  EXPECT_NE(first.substr(13), second.substr(13));
  for (const std::string& content : {first, second}) {
    test::WriteFile(path, content);
    ServerSettings loaded;
    TCodeStru reader(path, loaded);
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(BytesOf(loaded), sample.image.bytes());
  }
}

TEST_F(SettingsFile, MissingFileIsCreatedEmptyAndDefaultsStay) {
  ServerSettings s;
  TCodeStru stru(path, s);
  ASSERT_TRUE(stru.Valid());
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(stru.Load());
  EXPECT_EQ(s.PortName.Get(), "COM1");
  EXPECT_EQ(s.Speed, 4800);
  EXPECT_EQ(s.IpPort, 4999);
  EXPECT_EQ(s.AdminPassword.Get(), "");
  EXPECT_EQ(s.NextNumber, 1);
  EXPECT_EQ(s.Ecr(1).EcrCounter, 1);
  EXPECT_EQ(BytesOf(s), BytesOf(ServerSettings{}));
}

TEST_F(SettingsFile, ShortFileIsIgnored) {
  SampleRecord sample;
  {
    TCodeStru writer(path, sample.settings);
    ASSERT_TRUE(writer.Save());
  }
  const std::string good = test::ReadFile(path);
  for (std::size_t len : {std::size_t{0}, std::size_t{12}, std::size_t{13}, std::size_t{1375},
                          std::size_t{1376}, kFileSize - 1}) {
    test::WriteFile(path, good.substr(0, len));
    ServerSettings current;
    TCodeStru reader(path, current);
    EXPECT_FALSE(reader.Load()) << len;
    EXPECT_EQ(BytesOf(current), BytesOf(ServerSettings{})) << len;
  }
}

TEST_F(SettingsFile, SaveLeavesMode0600AndNoTemporaryFile) {
  test::WriteFile(path, "");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // A leftover of a save that crashed is replaced, not kept.
  test::WriteFile(dir / "tillhub.STG.tmp", "half");
  ServerSettings s;
  TCodeStru stru(path, s);
  ASSERT_TRUE(stru.Valid());
  EXPECT_EQ(ModeOf(path), 0600u) << "opening tightens an older file";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(stru.Save());
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(fs::file_size(path), kFileSize);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"tillhub.STG"});
}

TEST_F(SettingsFile, FailedSaveKeepsTheOldFileWhole) {
  SampleRecord sample;
  TCodeStru stru(path, sample.settings);
  ASSERT_TRUE(stru.Save());
  const std::string old = test::ReadFile(path);
  // The temporary file cannot be created: a folder is in its place.
  fs::create_directory(dir / "tillhub.STG.tmp");
  sample.settings.NextNumber = 99;
  EXPECT_FALSE(stru.Save());
  EXPECT_EQ(test::ReadFile(path), old);
  fs::remove(dir / "tillhub.STG.tmp");
  // The rename cannot happen: a non-empty folder is where the file was.
  fs::remove(path);
  fs::create_directory(path);
  test::WriteFile(path / "x", "x");
  EXPECT_FALSE(stru.Save());
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"tillhub.STG"});
}

TEST_F(SettingsFile, UnusablePlaceIsNotValidAndTouchesNothing) {
  ServerSettings s;
  s.NextNumber = 5;
  const fs::path inMissingFolder = dir / "missing" / "tillhub.STG";
  fs::create_directory(dir / "folder.STG");
  for (const fs::path& p : {inMissingFolder, dir / "folder.STG"}) {
    TCodeStru stru(p, s);
    EXPECT_FALSE(stru.Valid()) << p;
    EXPECT_FALSE(stru.Save()) << p;
    EXPECT_FALSE(stru.Load()) << p;
  }
  EXPECT_FALSE(fs::exists(inMissingFolder));
  EXPECT_EQ(s.NextNumber, 5);
}

TEST_F(SettingsFile, SymlinkedFileStaysALink) {
  fs::create_directory(dir / "real");
  const fs::path target = dir / "real" / "tillhub.STG";
  test::WriteFile(target, "");
  fs::create_symlink(target, path);
  SampleRecord sample;
  TCodeStru stru(path, sample.settings);
  ASSERT_TRUE(stru.Save());
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::file_size(target), kFileSize);
  ServerSettings loaded;
  TCodeStru reader(path, loaded);
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(BytesOf(loaded), sample.image.bytes());
}

}  // namespace
}  // namespace till::hub
