// Where Tillprog's window opens: the stored place made to fit the screen, and the settings
// file's [Window] section, which leaves the other settings alone.
#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "support/temp_dir.h"
#include "tool/shell/window_place.h"

namespace till::test {
using namespace till::prog;
namespace {

TEST(WindowPlace, StoredPlacesAreMadeToFitTheScreen) {
  const WindowRect screen{0, 0, 1366, 738};
  struct Case {
    const char* what;
    std::optional<WindowRect> stored;
    WindowRect expected;
  };
  const Case cases[] = {
      {"first start: large, centred", std::nullopt, {133, 9, 1100, 720}},
      {"as left", WindowRect{60, 50, 900, 610}, {60, 50, 900, 610}},
      {"a screen that has gone: back on this one", WindowRect{2000, 900, 900, 610}, {466, 128, 900, 610}},
      {"larger than this screen", WindowRect{0, 0, 1920, 1050}, {0, 0, 1366, 738}},
      {"too small to use", WindowRect{10, 10, 50, 20}, {10, 10, 400, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOnScreen(c.stored, screen), c.expected) << c.what;
  }
  // A small screen gets the whole of it.
  EXPECT_EQ(PlaceOnScreen(std::nullopt, {0, 0, 800, 560}), (WindowRect{0, 0, 800, 560}));
}

TEST(WindowPlace, KeptInTheSettingsFileBesideTheOtherSettings) {
  TempDir dir;
  const std::string ini = (dir.path() / "tillprog.INI").string();
  EXPECT_FALSE(LoadWindowPlace(ini).Normal);
  {
    IniFile file(ini);
    file.WriteString("SETTINGS", "ServerIP", "10.0.0.5");
    file.Save();
  }
  SaveWindowPlace(ini, WindowPlace{WindowRect{5, 6, 1000, 700}, true});
  const WindowPlace back = LoadWindowPlace(ini);
  ASSERT_TRUE(back.Normal);
  EXPECT_EQ(*back.Normal, (WindowRect{5, 6, 1000, 700}));
  EXPECT_TRUE(back.Maximized);
  IniFile file(ini);
  file.Load();
  EXPECT_EQ(file.ReadString("SETTINGS", "ServerIP"), "10.0.0.5");
}

}  // namespace
}  // namespace till::test
