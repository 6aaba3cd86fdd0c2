/*
 * Checks the tray menu model with no window involved. Describe flattens TTrayMenu::Items into one
 * text line per entry, so a whole menu compares against a single expectation. The tests pin the
 * order, tags, captions, enabled flags and password marks for the stopped and running states. They
 * then check the prompt rule, the tray icon choice and where each tag's picture sits in the strip.
 */
#include "server/dialogs/tray_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till::hub {
namespace {

// One line per menu entry: name, tag, caption, enabled; "-" for a separator.
std::vector<std::string> Describe(bool running) {
  std::vector<std::string> lines;
  // Items takes the server state, so one call yields either menu.
  for (const TTrayMenuItem& item : TTrayMenu::Items(running)) {
    // Separators have no name or tag, so they shrink to "-" and only keep their position in the
    // comparison.
    if (item.Separator) {
      lines.push_back("-");
      continue;
    }
    // A disabled item gets " (off)" and a protected one " [pw]"; for example, Access while running
    // reads "miAccess 1 &Access (off) [pw]".
    lines.push_back(item.Name + " " + std::to_string(item.Tag) + " " + item.Caption +
                    (item.Enabled ? "" : " (off)") + (item.NeedsPassword ? " [pw]" : ""));
  }
  return lines;
}

// Stopped: every item is enabled, and Start (tag 7) carries no password mark while Exit keeps its
// prompt.
TEST(TrayMenu, OrderTagsAndStatesWhileStopped) {
  EXPECT_EQ(Describe(false), (std::vector<std::string>{
                                 "miAccess 1 &Access [pw]",
                                 "miSettings 13 S&ettings [pw]",
                                 "miSearchForEcrs 11 &Search for ECRs",
                                 "miTestLine 12 &Test line",
                                 "-",
                                 "miLanguage -1 La&nguage [pw]",
                                 "-",
                                 "miStatus 5 S&tatus",
                                 "miHelp 6 &Help",
                                 "-",
                                 "miStartStop 7 &Start",
                                 "miExit 9 E&xit [pw]",
                             }));
}

// Running: the first four items and Language turn off, and StartStop becomes Stop with tag 8 and a
// password mark. It is the only entry whose tag changes between the two menus.
TEST(TrayMenu, RunningDisablesTheLineAndSettingsItems) {
  EXPECT_EQ(Describe(true), (std::vector<std::string>{
                                "miAccess 1 &Access (off) [pw]",
                                "miSettings 13 S&ettings (off) [pw]",
                                "miSearchForEcrs 11 &Search for ECRs (off)",
                                "miTestLine 12 &Test line (off)",
                                "-",
                                "miLanguage -1 La&nguage (off) [pw]",
                                "-",
                                "miStatus 5 S&tatus",
                                "miHelp 6 &Help",
                                "-",
                                "miStartStop 8 &Stop [pw]",
                                "miExit 9 E&xit [pw]",
                            }));
}

TEST(TrayMenu, PasswordIconAndPictureRules) {
  // A confirmed remote close needs no prompt; any other exit does.
  EXPECT_FALSE(TTrayMenu::NeedsPassword(miExit, true, true));
  // Exit with both flags false still prompts, and StartStop with false (the stopped menu's Start)
  // does not, matching the [pw] marks above.
  EXPECT_TRUE(TTrayMenu::NeedsPassword(miExit, false, false));
  EXPECT_FALSE(TTrayMenu::NeedsPassword(miStartStop, false));

  struct IconCase {
    bool running, portLost;
    TTrayIcon icon;
  };
  // A lost port shows only while running; a stopped hub shows tiStopped whatever portLost says.
  for (const IconCase& c : {IconCase{true, false, tiRunning}, IconCase{true, true, tiPortLost},
                            IconCase{false, false, tiStopped}, IconCase{false, true, tiStopped}}) {
    // Streaming the two flags names the failing case in the report.
    EXPECT_EQ(TTrayMenu::Icon(c.running, c.portLost), c.icon) << c.running << c.portLost;
  }

  // Every tag of the menu has a picture in the strip, except the language's flag.
  for (bool running : {false, true}) {
    for (const TTrayMenuItem& item : TTrayMenu::Items(running)) {
      if (item.Separator) continue;
      const int picture = TTrayMenu::PictureIndex(item.Tag);
      // The language entry has tag -1 in both menus, so PictureIndex gives -1 and the strip holds
      // no picture for it.
      if (item.Tag == kTagLanguageFlag) {
        EXPECT_EQ(picture, -1);
      } else {
        // Pictures sit at tag minus one, so Settings (tag 13) uses picture 12, which must stay
        // below kMenuPictureCount.
        EXPECT_EQ(picture, item.Tag - 1) << item.Name;
        EXPECT_LT(picture, kMenuPictureCount) << item.Name;
      }
    }
  }
}

}  // namespace
}  // namespace till::hub
