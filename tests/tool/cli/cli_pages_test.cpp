// tillprog-cli over the page classes this build registers: every page of every model is
// reachable by its CLI name and lists its actions, and the item pages take the short action
// names (goto, delete, ...) as well as their own ids.
#include <gtest/gtest.h>

#include <iomanip>
#include <set>
#include <sstream>

#include "support/temp_dir.h"
#include "support/test_frame_host.h"
#include "tool/cli/action_aliases.h"
#include "tool/cli/tillprog_cli.h"
#include "tool/shell/config_home.h"
#include "tool/shell/ecr_model.h"

namespace till::prog {
namespace {

class CliPages : public ::testing::Test {
 protected:
  CliPages() { env.ProgramDir = dir.path().string(); }

  int Run(std::vector<std::string> args) {
    std::istringstream in;
    out.str({});
    err.str({});
    return RunTillprogCli(args, in, out, err, env);
  }
  // A page of the class configured for the model, as the help should describe it.
  std::unique_ptr<TfrmBaseFrame> Fresh(const TFrameClass& c, const TEcrModel& model,
                                       test::TestFrameHost& host) {
    auto frame = c.Create(host);
    frame->SetSettingsFile((dir / "tillprog.INI").string());
    frame->Configure(model.LineWidth, model.ItemLines, 0);
    return frame;
  }
  static std::string HelpLine(const std::string& id, const std::string& caption) {
    std::ostringstream line;
    line << "  " << std::left << std::setw(26) << id << caption;
    return line.str();
  }

  test::ScopedConfigHome config;
  test::TempDir dir;
  CliEnvironment env;
  std::ostringstream out, err;
};

TEST_F(CliPages, EveryPageOfEveryModelListsItsActionsWithTheirCaptions) {
  ASSERT_EQ(Run({"models"}), 0) << err.str();
  EXPECT_EQ(out.str().find("(missing)"), std::string::npos) << out.str();

  for (int m = 1; m <= kModelCount; ++m) {
    const TEcrModel& model = EcrModelAt(m);
    const std::string modelName(model.Name);
    std::set<std::string> pages;
    for (int i = 0; i < model.FrameCount; ++i) {
      const std::string className(model.Frames[std::size_t(i)]);
      SCOPED_TRACE(modelName + " / " + className);
      const TFrameClass* c = FindFrameClass(className);
      ASSERT_NE(c, nullptr);
      // The CLI reaches a page by its name: two pages of one model must not share it.
      EXPECT_TRUE(pages.insert(c->CliPage).second) << c->CliPage;

      ASSERT_EQ(Run({"--model", modelName, c->CliPage, "--help"}), 0) << err.str();
      const std::string help = out.str();
      EXPECT_EQ(help.rfind("Actions of page " + c->CliPage + ":\n", 0), 0u) << help;
      test::TestFrameHost host;
      const auto frame = Fresh(*c, model, host);
      ASSERT_FALSE(frame->Actions().empty());
      for (const TFrameAction& a : frame->Actions()) {
        EXPECT_FALSE(a.Caption.empty()) << a.Id;
        EXPECT_NE(help.find(HelpLine(a.Id, a.Caption)), std::string::npos) << a.Id << "\n" << help;
      }
    }
  }
}

TEST_F(CliPages, ItemPagesTakeTheShortActionNames) {
  int itemPages = 0;
  for (int m = 1; m <= kModelCount; ++m) {
    const TEcrModel& model = EcrModelAt(m);
    for (int i = 0; i < model.FrameCount; ++i) {
      const TFrameClass* c = FindFrameClass(model.Frames[std::size_t(i)]);
      ASSERT_NE(c, nullptr);
      if (c->CliPage != "items" && c->CliPage != "items-report") continue;
      SCOPED_TRACE(std::string(model.Name) + " / " + c->Name);
      test::TestFrameHost host;
      const auto frame = Fresh(*c, model, host);
      auto means = [&](const std::string& name, bool rows = false) {
        const std::string id = ResolveActionName(*frame, name, rows);
        const TFrameAction* action = frame->FindAction(rows && id == name ? name + "-selected" : id);
        return action ? action->Id : "(none: " + id + ")";
      };
      if (c->CliPage == "items-report") {
        for (const char* name : {"read", "make-read-file", "load-response"}) EXPECT_EQ(means(name), name);
        continue;
      }
      ++itemPages;
      EXPECT_EQ(means("write"), "write");
      if (frame->FindAction("read")) {
        for (const char* name : {"make-read-file", "make-write-file", "load-response"})
          EXPECT_EQ(means(name), name);
      }
      if (frame->FindAction("delete-all")) {  // the item database
        EXPECT_EQ(means("delete"), "delete-all");
        EXPECT_EQ(means("delete", true), "delete-selected");
      } else {  // fixed item lines: deleting is clearing them; only they have a count and numbers
        EXPECT_EQ(means("goto"), "goto-line");
        EXPECT_EQ(means("set-count"), "set-count");
        EXPECT_EQ(means("delete", true), "clear-selected");
      }
    }
  }
  EXPECT_GT(itemPages, 0);
}

// An alias runs the action it stands for, and the help names it.
TEST_F(CliPages, GotoAliasRunsGotoLine) {
  ASSERT_EQ(Run({"--model", "VX-25", "items", "--help"}), 0) << err.str();
  EXPECT_NE(out.str().find(HelpLine("goto", "Same as goto-line")), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(HelpLine("delete", "Same as clear-selected")), std::string::npos) << out.str();

  EXPECT_EQ(Run({"--model", "VX-25", "items", "goto"}), 2);  // its value is missing
  EXPECT_NE(err.str().find("goto-line needs"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--model", "VX-25", "items", "delete"}), 2);
  EXPECT_NE(err.str().find("clear-selected works on the rows given with --rows"), std::string::npos)
      << err.str();
  EXPECT_EQ(Run({"--model", "VX-25", "items", "nonsense"}), 2);
  EXPECT_NE(err.str().find(" goto delete clear show"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace till::prog
