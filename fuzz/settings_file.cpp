// The settings-file loader: the fuzzer's bytes as a settings file, either as they come or
// sealed with a valid key and checksum so that the record itself is what varies. Checks that a
// refused file leaves the record untouched, that an accepted one is plausible, names a device
// and survives a save and a second load unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "server/line/basic_communication_object.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"

namespace till::fuzz {
using namespace till::hub;
namespace {

// The folder is removed at exit; its name lives in a buffer that exit does not destroy.
char folderName[256];

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folderName, ec);
}

std::filesystem::path Folder() {
  if (folderName[0] == '\0') {
    const std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    const std::string dir = base + "/till-fuzz-settings-" + std::to_string(::getpid());
    std::snprintf(folderName, sizeof folderName, "%s", dir.c_str());
    std::filesystem::create_directories(dir);
    std::atexit(RemoveFolder);
  }
  return folderName;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A key byte that keeps the key rules, made from any byte.
uint8_t KeyByte(uint8_t b) {
  while (!TCodeStru::ValidKeyByte(b)) b = static_cast<uint8_t>(b * 37 + 11);
  return b;
}

// The file a save would write for this record image and key.
std::string Seal(Input& in) {
  std::vector<uint8_t> key(TCodeStru::kKeySize);
  uint8_t check = 0;
  do {
    check = 0;
    for (auto& k : key) {
      k = KeyByte(in.Byte());
      check ^= k;
    }
  } while (!TCodeStru::ValidKeyByte(check) && !in.Empty());
  std::string record = in.Rest();
  // Start from the defaults so the fuzzer need not find a plausible record from nothing.
  ServerSettings defaults;
  std::string image(reinterpret_cast<const char*>(&defaults), sizeof defaults);
  for (std::size_t i = 0; i < record.size() && i < image.size(); ++i) image[i] = record[i];
  std::string file(key.begin(), key.end());
  file += static_cast<char>(check);
  uint32_t sum = 0;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const auto s = static_cast<uint8_t>(image[i] ^ key[i % key.size()] ^ check);
    file += static_cast<char>(s);
    const auto w = static_cast<uint32_t>(i);
    sum += w * w * s;
  }
  for (int b = 0; b < 4; ++b) file += static_cast<char>(sum >> (8 * b));
  return file;
}

}  // namespace
}  // namespace till::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till;
  using namespace till::hub;
  using namespace till::fuzz;
  Input in(data, size);
  const std::filesystem::path path = Folder() / "tillhubd.STG";
  WriteFile(path, in.Flag() ? Seal(in) : in.Rest());

  ServerSettings settings;
  const ServerSettings defaults;
  TCodeStru file(path, settings);
  FUZZ_CHECK(file.Valid());
  if (!file.Load()) {
    FUZZ_CHECK(std::memcmp(&settings, &defaults, sizeof settings) == 0);
    return 0;
  }
  FUZZ_CHECK(SettingsPlausible(settings));
  const std::string port = settings.PortName.Get();
  FUZZ_CHECK(port.size() <= 6);
  FUZZ_CHECK(!DevicePathFor(port, "").empty());
  for (int k = 1; k <= kSetPasswordCount; ++k) FUZZ_CHECK(settings.SetPassword(k).Get().size() <= 9);

  FUZZ_CHECK(file.Save());
  ServerSettings again;
  TCodeStru second(path, again);
  FUZZ_CHECK(second.Load());
  FUZZ_CHECK(std::memcmp(&settings, &again, sizeof settings) == 0);
  return 0;
}
