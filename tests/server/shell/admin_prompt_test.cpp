/*
 * Tests TAdminPrompt, which puts a password prompt callback in front of an admin action. Ask
 * grants at once without calling the callback when the expected password is empty, and otherwise
 * runs the callback and maps its answer to prGranted or prCancelled. Any Ask made while the
 * callback is running gets prAlreadyOpen, and Open reports whether a prompt is running. CheckGiven
 * compares a typed password with the expected one.
 */
#include "server/shell/admin_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till::hub {
namespace {

TEST(AdminPrompt, EmptyPasswordOpensAtOnceWithoutPrompt) {
  int shown = 0;
  // The comma operator counts the call and then returns false; the count shows the callback never
  // ran.
  TAdminPrompt prompt([&](const std::string&) { return ++shown, false; });
  EXPECT_EQ(prompt.Ask(""), TAdminPrompt::prGranted);
  EXPECT_EQ(shown, 0);
}

TEST(AdminPrompt, OnePromptAtATime) {
  std::vector<TAdminPrompt::TResult> nested;
  std::vector<std::string> asked;
  // self is set only after construction, because the callback needs the prompt it belongs to so it
  // can make the nested Asks.
  TAdminPrompt* self = nullptr;
  bool answer = true;
  TAdminPrompt prompt([&](const std::string& expected) {
    asked.push_back(expected);
    // While the prompt is open, the tray asks again (its menu still works in the nested loop).
    nested.push_back(self->Ask(expected));
    // Even an empty password, which would otherwise grant at once, gets prAlreadyOpen while a
    // prompt is open.
    nested.push_back(self->Ask(""));
    EXPECT_TRUE(self->Open());
    return answer;
  });
  self = &prompt;

  EXPECT_EQ(prompt.Ask("admin"), TAdminPrompt::prGranted);
  // Only the outer Ask reached the callback; the two nested ones stopped before it.
  EXPECT_EQ(asked, std::vector<std::string>{"admin"});
  EXPECT_EQ(nested,
            (std::vector<TAdminPrompt::TResult>{TAdminPrompt::prAlreadyOpen, TAdminPrompt::prAlreadyOpen}));
  EXPECT_FALSE(prompt.Open());

  answer = false;
  EXPECT_EQ(prompt.Ask("admin"), TAdminPrompt::prCancelled);
  EXPECT_FALSE(prompt.Open());  // Cancel ends the action and frees the prompt
}

TEST(AdminPrompt, AnExceptionInThePromptFreesIt) {
  bool fail = true;
  TAdminPrompt prompt([&](const std::string&) {
    if (fail) throw std::runtime_error("no display");
    return true;
  });
  // The second Ask succeeds, so a callback that throws frees the prompt just as a normal return
  // does.
  EXPECT_THROW(prompt.Ask("x"), std::runtime_error);
  fail = false;
  EXPECT_EQ(prompt.Ask("x"), TAdminPrompt::prGranted);
}

TEST(AdminPrompt, GivenPasswordIsComparedExactly) {
  struct Case {
    const char* expected;
    const char* given;
    bool ok;
  };
  // A change of case, an added trailing space and an empty entry each fail the check.
  for (const Case& c : {Case{"Secret", "Secret", true}, Case{"Secret", "secret", false},
                        Case{"Secret", "Secret ", false}, Case{"Secret", "", false}}) {
    const auto error = TAdminPrompt::CheckGiven(c.expected, c.given, 1);
    EXPECT_EQ(!error.has_value(), c.ok) << c.given;
    if (error) {
      EXPECT_EQ(*error, "Incorrect Password");
    }
  }
}

}  // namespace
}  // namespace till::hub
