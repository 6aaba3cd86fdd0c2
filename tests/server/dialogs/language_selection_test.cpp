/*
 * Tests the translation chooser: which languages are offered from translation files beside the
 * executable, how the active one is picked (stored choice, then system locale, then none), and
 * what Apply returns in each case. Free functions for the locale-to-abbreviation map, flag indexes
 * and help file choice are tested on their own. Each fixture test runs in a temporary folder with
 * LC_ALL pinned so the system language stays the same, and writes translation files that start
 * with a fixed header; files without it count as not being resources.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/log_file.h"
#include "server/dialogs/language_selection.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

// Written at the start of each fake translation file; the RUS file in ApplyOutcomes lacks it and
// is refused.
const std::string kQmHeader("\x3C\xB8\x64\x18\xCA\xEF\x9C\x95\xCD\x21\x1C\xBF\x60\xA1\xBD\xDD", 16);

// Sets one environment variable for the test's lifetime.
class EnvVar {
 public:
  // The old value is saved before any change so the destructor can restore it; a null value unsets
  // the variable. Only the name pointer is kept, so the name must outlive the object, as the
  // string literals here do.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copies are barred so that no two objects restore the same variable.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class LanguageSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLocation(dir.path(), "tillhub");
    OpenLog();
  }
  void TearDown() override { CloseLog(); }

  // Each call builds a new selection that scans the folder and reads the stored choice again,
  // which stands in for a fresh program start.
  TLanguageSelection Make() { return TLanguageSelection(exe, settingsFile); }
  void Translation(const char* ext) {
    test::WriteFile(dir / ("tillhub." + std::string(ext)), kQmHeader + "data");
  }

  test::TempDir dir;
  // Pins the system language to ENU for every test; members start in declaration order, so this is
  // set before any selection is made.
  EnvVar lcAll{"LC_ALL", "en_US.UTF-8"};
  std::filesystem::path exe = dir / "tillhub";
  // The folders of this path do not exist yet, so storing a choice needs them created.
  std::filesystem::path settingsFile = dir / "config/tillhub/locales.ini";
};

TEST_F(LanguageSelectionTest, WithoutFilesNothingIsActiveOrOffered) {
  const TLanguageSelection sel = Make();
  EXPECT_EQ(sel.Active(), "");
  EXPECT_EQ(sel.ActiveCaption(), "No Active Language");
  EXPECT_EQ(sel.ActiveFlag(), 0);
  EXPECT_TRUE(sel.Available().empty());
}

// Only files named for known languages are offered: XYZ is unknown and INI is not a language.
TEST_F(LanguageSelectionTest, OffersKnownLanguagesWithFilesSortedByName) {
  Translation("RUS");
  Translation("BGR");
  Translation("ENU");
  Translation("XYZ");  // no such language
  Translation("INI");
  const auto offered = Make().Available();
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0].Abbrev, "BGR");
  EXPECT_EQ(offered[1].Abbrev, "ENU");
  EXPECT_EQ(offered[2].Abbrev, "RUS");
}

TEST_F(LanguageSelectionTest, ActiveIsStoredChoiceElseSystemLanguageElseNone) {
  Translation("ENU");
  Translation("BGR");
  EXPECT_EQ(Make().Active(), "ENU");  // nothing stored: the system's language

  TLanguageSelection sel = Make();
  // Lower-case abbreviations are accepted; choosing a language other than the active one needs
  // confirmation.
  ASSERT_TRUE(sel.NeedsConfirmation("bgr"));
  const TLanguageOutcome out = sel.Apply("bgr");
  EXPECT_EQ(out.Result, TLanguageResult::Stored);
  EXPECT_EQ(out.Message,
            "Language changed.\r\nThe program needs restart for chages to take effect.\r\n"
            "Close program now?");
  EXPECT_TRUE(out.CloseDialog);
  EXPECT_TRUE(out.AskClose);
  // Apply only stores the choice; this object keeps the language it started with.
  EXPECT_EQ(sel.Active(), "ENU");  // only the next start loads it

  const TLanguageSelection next = Make();
  EXPECT_EQ(next.Active(), "BGR");
  EXPECT_EQ(next.ActiveCaption(), "Active Language: Bulgarian");
  EXPECT_EQ(next.ActiveFlag(), 1);

  // The stored language's file gone: back to the system's, then to none.
  std::filesystem::remove(dir / "tillhub.BGR");
  // The stored BGR has no file any more, so the choice falls through to the system's ENU.
  EXPECT_EQ(Make().Active(), "ENU");
  std::filesystem::remove(dir / "tillhub.ENU");
  EXPECT_EQ(Make().Active(), "");
}

TEST_F(LanguageSelectionTest, ApplyOutcomes) {
  Translation("ENU");
  test::WriteFile(dir / "tillhub.RUS", "not a translation");
  TLanguageSelection sel = Make();
  ASSERT_EQ(sel.Active(), "ENU");

  const TLanguageOutcome same = sel.Apply("enu");
  EXPECT_EQ(same.Result, TLanguageResult::Same);
  EXPECT_TRUE(same.CloseDialog);
  EXPECT_EQ(same.Message, "");
  EXPECT_FALSE(sel.NeedsConfirmation("ENU"));

  const TLanguageOutcome missing = sel.Apply("deu");
  EXPECT_EQ(missing.Result, TLanguageResult::NotFound);
  // The message names the missing file with the abbreviation upper-cased as its extension.
  EXPECT_EQ(missing.Message, (dir / "tillhub.DEU").string() + "\r\nnot found");
  EXPECT_FALSE(missing.CloseDialog);

  const TLanguageOutcome bad = sel.Apply("RUS");
  EXPECT_EQ(bad.Result, TLanguageResult::NotResource);
  EXPECT_EQ(bad.Message, (dir / "tillhub.RUS").string() + "\r\nis not a resource file");
  EXPECT_FALSE(bad.CloseDialog);
  // None of the outcomes above writes the settings file.
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

TEST_F(LanguageSelectionTest, UnwritableSettingKeepsDialogOpen) {
  Translation("BGR");
  // Creating folders under a regular file fails, which turns into WriteFailed.
  test::WriteFile(dir / "blocker", "");  // a file where the setting's folder should be
  TLanguageSelection sel(exe, dir / "blocker/tillhub/locales.ini");
  const TLanguageOutcome out = sel.Apply("BGR");
  EXPECT_EQ(out.Result, TLanguageResult::WriteFailed);
  EXPECT_EQ(out.Message, "Unable to open created Reg Key");
  EXPECT_FALSE(out.CloseDialog);
}

// The territory and modifier matter: en alone gives ENU but en_GB gives ENG, and sr_RS gives SRL
// only with @latin. C and POSIX give no language.
TEST(LanguageSystem, LocaleToAbbreviationAndFlags) {
  const struct {
    const char* locale;
    const char* abbrev;
  } cases[] = {{"bg_BG.UTF-8", "BGR"},
               {"en", "ENU"},
               {"en_GB.UTF-8", "ENG"},
               {"sr_RS.UTF-8@latin", "SRL"},
               {"sr_RS", "SRB"},
               {"de_AT", "DEU"},
               {"C", ""},
               {"POSIX", ""}};
  for (const auto& c : cases) {
    EnvVar lcAll("LC_ALL", c.locale);
    EXPECT_EQ(TLanguageSelection::SystemLanguage(), c.abbrev) << c.locale;
  }
  // Case does not matter; a language without a flag, such as DEU, and the empty string both give
  // 0.
  EXPECT_EQ(TLanguageSelection::FlagIndex("bgr"), 1);
  EXPECT_EQ(TLanguageSelection::FlagIndex("ENU"), 2);
  EXPECT_EQ(TLanguageSelection::FlagIndex("eti"), 7);
  EXPECT_EQ(TLanguageSelection::FlagIndex("DEU"), 0);
  EXPECT_EQ(TLanguageSelection::FlagIndex(""), 0);
}

TEST(HelpFile, FirstExistingCandidateElseBaseWithFirstExtension) {
  test::TempDir dir;
  const std::filesystem::path base = dir / "tillhub";
  // With no candidate on disk, the result is the base with the first extension, .html.
  EXPECT_EQ(ChooseHelpFile(base, "BGR"), dir / "tillhub.html");
  // Created from the last candidate to the first; each one then wins.
  const char* order[] = {"tillhub.htm",      "tillhub.html",   "tillhub_BGR.htm",
                         "tillhub_BGR.html", "tillhubBGR.htm", "tillhubBGR.html"};
  // Each newly created file outranks all earlier ones, so the abbreviated names come before the
  // plain ones, and .html before .htm at each level.
  for (const char* name : order) {
    test::WriteFile(dir / name, "");
    EXPECT_EQ(ChooseHelpFile(base, "BGR"), dir / name);
  }
  // With no abbreviation only the plain candidates count, and .html outranks .htm.
  EXPECT_EQ(ChooseHelpFile(base, ""), dir / "tillhub.html");
  // Neither given extension has a file, so the first one is used.
  EXPECT_EQ(ChooseHelpFile(base, "ENU", ".hlp", ".chm"), dir / "tillhub.hlp");
}

}  // namespace
}  // namespace till::hub
