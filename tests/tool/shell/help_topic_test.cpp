/*
 * Checks how F1 help finds its text. HelpAnchor turns a page caption into a section id,
 * HelpLanguage picks the manual's language from the locale variables, and HelpFileFor picks the
 * localized manual only if its file exists. The last test walks every page of every model and
 * looks for that page's anchor in both built manuals.
 */
#include "tool/shell/help_topic.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tool/shell/ecr_model.h"
#include "tool/shell/frame_class.h"

namespace till::prog {
namespace {

// An anchor is "page-" followed by the caption's words in lower case, joined by single '-', with
// runs of blanks and '/' collapsing. A caption without words gives an empty anchor, not "page-".
TEST(HelpTopic, AnchorOfEveryKindOfPageCaption) {
  const struct {
    const char* caption;
    const char* anchor;
  } cases[] = {
      {"Operators", "page-operators"},
      {"Set date and time", "page-set-date-and-time"},
      {"Items Report", "page-items-report"},
      {"ECR registers", "page-ecr-registers"},
      {"Parameters for work with alternative currency", "page-parameters-for-work-with-alternative-currency"},
      {"  Barcode  mask / 2 ", "page-barcode-mask-2"},
      {"", ""},
      {" - ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpAnchor(c.caption), c.anchor) << '"' << c.caption << '"';
}

// An empty LC_ALL is passed over and LANG decides; a non-empty LC_ALL wins, even as "C". The
// variables are process-wide, so LC_ALL and LANG are unset afterwards.
TEST(HelpTopic, LanguageFollowsTheLocaleAndFallsBackToEnglish) {
  const struct {
    const char* lcAll;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"", "bg_BG.UTF-8", "BGR"},
      {"", "en_US.UTF-8", ""},
      {"bg_BG.UTF-8", "en_US.UTF-8", "BGR"},  // LC_ALL comes first
      {"C", "bg_BG.UTF-8", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    unsetenv("LC_MESSAGES");
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(HelpLanguage(), c.expected) << c.lcAll << " / " << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LANG");
}

// HelpFileFor appends _BGR for that language but falls back to the plain manual while that file is
// missing; an empty language gives the plain manual.
TEST(HelpTopic, LocalizedManualOnlyWhenItExists) {
  test::TempDir dir;
  const auto base = dir / "tillprog";
  EXPECT_EQ(HelpFileFor(base, "BGR"), dir / "tillprog.html");
  std::ofstream(dir / "tillprog_BGR.html") << "<html></html>";
  EXPECT_EQ(HelpFileFor(base, "BGR"), dir / "tillprog_BGR.html");
  EXPECT_EQ(HelpFileFor(base, ""), dir / "tillprog.html");
}

// F1 on any page of any model lands on that page's own section, in both manuals (built from
// their sources beside the programs).
TEST(HelpTopic, EveryPageOfEveryModelHasItsSectionInBothManuals) {
  for (const char* manual : {"tillprog.html", "tillprog_BGR.html"}) {
    const std::string html = test::ReadFile(std::filesystem::path(test::BinDir()) / manual);
    ASSERT_FALSE(html.empty()) << manual;
    for (int m = 1; m <= kModelCount; ++m) {
      const TEcrModel& model = EcrModelAt(m);
      for (int f = 0; f < model.FrameCount; ++f) {
        // FindFrameClass gives null for an unregistered class, and the assertion then stops the
        // walk.
        const TFrameClass* frame = FindFrameClass(model.Frames[std::size_t(f)]);
        ASSERT_NE(frame, nullptr) << model.Frames[std::size_t(f)];
        const std::string anchor = HelpAnchor(frame->PageCaption());
        EXPECT_NE(html.find("id=\"" + anchor + "\""), std::string::npos)
            << manual << " has no section " << anchor << " for " << frame->Name << " of " << model.Name;
      }
    }
  }
}

}  // namespace
}  // namespace till::prog
