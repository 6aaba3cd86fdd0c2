/*
 * Tests TerminalMessageBox, which prints "<title>: <text>" to its output stream and reads the
 * answer from its input stream. The title is the application title unless Show is given one.
 */
#include "common/message_box.h"

#include <gtest/gtest.h>

#include <sstream>

namespace till {
namespace {

TEST(MessageBox, TerminalAnswersAndTitle) {
  SetApplicationTitle("Tillprog");
  struct Case {
    const char* input;
    MessageButtons buttons;
    MessageResult want;
  };
  // When input is empty the stream ends, and each case falls back to its own answer: No for YesNo,
  // Ok for Ok.
  const Case cases[] = {
      {"y\n", MessageButtons::YesNo, MessageResult::Yes},
      {"no\n", MessageButtons::YesNo, MessageResult::No},
      {"", MessageButtons::YesNo, MessageResult::No},  // input ended: the safe answer
      {"", MessageButtons::Ok, MessageResult::Ok},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    TerminalMessageBox box(in, out);
    EXPECT_EQ(box.Show("Read all rows?", mkQuestion, c.buttons, {}), c.want) << c.input;
    // rfind at position 0 returning 0 checks that the output starts with the application title and
    // the question.
    EXPECT_EQ(out.str().rfind("Tillprog: Read all rows?", 0), 0u) << out.str();
  }
  std::istringstream in;
  std::ostringstream out;
  TerminalMessageBox box(in, out);
  box.Show("Port lost", mkError, MessageButtons::Ok, "Tillhub");
  // The explicit title replaces the application title, and the error kind inserts "Error: ". Ok
  // needs no input, so the output is exactly one line.
  EXPECT_EQ(out.str(), "Tillhub: Error: Port lost\n");
}

}  // namespace
}  // namespace till
