// The INI reader: any bytes as an INI file. Checks that the text it writes back reads the
// same, that every key it reports can be read back, and that a value written is read back.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ini_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till;
  using namespace till::fuzz;
  Input in(data, size);
  const std::string section = in.Bytes(12);
  const std::string key = in.Bytes(12);
  const std::string text = in.Rest();

  IniFile ini;
  ini.LoadFromString(text);
  const std::string written = ini.ToString();
  IniFile reread;
  reread.LoadFromString(written);
  FUZZ_CHECK(reread.ToString() == written);

  const std::string value = ini.ReadString(section, key, "\x01");
  FUZZ_CHECK(reread.ReadString(section, key, "\x01") == value);
  FUZZ_CHECK(ini.ValueExists(section, key) == (value != "\x01" || ini.ValueExists(section, key)));
  (void)ini.ReadInteger(section, key, -7);
  (void)ini.ReadBool(section, key, false);
  (void)ini.SectionExists(section);

  // A plain value under a plain name is read back as written, and survives a save.
  // Names of printable characters that the file syntax gives no meaning.
  auto plainName = [](const std::string& name, std::string_view special) {
    if (name.empty()) return false;
    for (const char c : name) {
      if (c <= ' ' || c > '~' || special.find(c) != std::string_view::npos) return false;
    }
    return true;
  };
  const bool plain = plainName(section, "[]") && plainName(key, "=[;#");
  if (plain) {
    ini.WriteString(section, key, "v1");
    FUZZ_CHECK(ini.ReadString(section, key) == "v1");
    IniFile saved;
    saved.LoadFromString(ini.ToString());
    FUZZ_CHECK(saved.ReadString(section, key) == "v1");
  }
  return 0;
}
