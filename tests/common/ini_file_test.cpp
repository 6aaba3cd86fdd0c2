/*
 * Tests IniFile, which keeps INI text in memory and matches section and key names without regard
 * to case. A write changes the value in its own line and keeps the rest as written, adds a missing
 * key at the end of its section, and adds a missing section at the end of the text. Save and Load
 * make a round trip through a file.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace till {
namespace {

TEST(IniFile, NamesMatchWithoutRegardToCase) {
  IniFile ini;
  // Lines end in CRLF and names are mixed case. Priority is absent, so its read returns the given
  // default of 2.
  ini.LoadFromString("[Options]\r\nLanguageID=1033\r\nOldFPMode=1\r\n[SETTINGS]\r\nEcr=3\r\n");
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "languageid", 0), 1033);
  EXPECT_TRUE(ini.ReadBool("options", "OLDFPMODE", false));
  EXPECT_EQ(ini.ReadString("Settings", "ECR"), "3");
  EXPECT_EQ(ini.ReadInteger("Options", "Priority", 2), 2);
  EXPECT_FALSE(ini.ValueExists("Options", "Missing"));
  EXPECT_TRUE(ini.SectionExists("settings"));
}

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse) {
  const std::string original =
      "; shop settings\r\n[Options]\r\nLanguageID=1033\r\nCustom = kept as written\r\n\r\n"
      "[Other]\r\nx=1\r\n";
  IniFile ini;
  ini.LoadFromString(original);
  // The existing LanguageID line keeps its spelling and only its value changes. Priority goes
  // after the last key of Options, ahead of the blank line. New is appended after a blank line,
  // and the comment and the spaced "Custom = " line stay untouched.
  ini.WriteInteger("options", "LANGUAGEID", 1026);
  ini.WriteString("Options", "Priority", "2");
  ini.WriteString("New", "Key", "v");
  EXPECT_EQ(ini.ToString(),
            "; shop settings\r\n[Options]\r\nLanguageID=1026\r\nCustom = kept as written\r\n"
            "Priority=2\r\n\r\n[Other]\r\nx=1\r\n\r\n[New]\r\nKey=v\r\n");
}

TEST(IniFile, SaveAndLoadRoundTrip) {
  test::TempDir dir;
  IniFile ini(dir / "tillhub.INI");
  ini.Load();  // a missing file is an empty INI
  EXPECT_FALSE(ini.SectionExists("Options"));
  ini.WriteInteger("Options", "LanguageID", 1055);
  // The value holds '=' itself, and it reads back whole, so only the first '=' of a line splits
  // key from value.
  ini.WriteString("Options", "Device", "/dev/serial/by-id/usb-x=y");
  ini.Save();

  IniFile again(dir / "tillhub.INI");
  again.Load();
  EXPECT_EQ(again.ReadInteger("Options", "LanguageID", 0), 1055);
  EXPECT_EQ(again.ReadString("Options", "Device"), "/dev/serial/by-id/usb-x=y");
  // Saving leaves no file with a ".tmp" suffix beside the INI.
  EXPECT_FALSE(std::filesystem::exists(dir / "tillhub.INI.tmp"));
}

}  // namespace
}  // namespace till
