// Receipt events (type '3'): which notification each kind gives and which ones end a document.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ecr_messages_fixture.h"
#include "server/requests/receipt_kind.h"

namespace till::test {
using namespace till::hub;
namespace {

// A block without its type field: F1;F2 then fields from F4 on, count fields in all.
std::string Receipt(int count, const std::string& t, std::vector<std::pair<int, std::string>> set) {
  std::vector<std::string> f(count + 1, "");
  f[1] = "100";
  f[2] = "1";
  f[3] = t;
  for (auto& [k, v] : set) f[k] = v;
  std::string b;
  for (int k = 1; k <= count; ++k) b += f[k] + ";";
  return b;
}

class ReceiptTest : public ::testing::Test {
 protected:
  ReceiptTest() : counters(settings, [this] { return ++saves > 0; }) {
    settings.NextNumber = 50;
    settings.Ecr(1).EcrNumber = 20;
    settings.Ecr(1).EcrCounter = 3;
  }
  // The notification code, or nullopt when none was sent.
  std::optional<int> Classify(const std::string& b) {
    notified.clear();
    std::optional<int> code;
    ok = ClassifyReceipt(b, 1, counters, [&](uint8_t c, const std::string& text) {
      EXPECT_FALSE(code) << "more than one notification";
      code = c;
      notified = text;
    });
    return code;
  }
  ServerSettings settings;
  int saves = 0;
  EcrCounters counters;
  std::string notified;
  bool ok = false;
};

TEST_F(ReceiptTest, LongLayoutKinds) {
  struct Case {
    std::string t, p, q, b, a;  // p F6, q F7, b F12, a F13
    std::optional<int> code;
    bool ends;
  };
  const Case cases[] = {
      {"4", "", "", "", "", 137, true},
      {"5", "", "", "", "", 142, true},
      {"6", "", "", "", "", 143, true},
      {"7", "", "", "", "", 143, true},
      {"15", "", "", "", "", 146, true},
      {"10", "", "", "", "", std::nullopt, false},
      {"-3", "", "", "", "", std::nullopt, false},
      {"0", "", "", "5", "2", 135, false},
      {"1", "0", "", "5", "2.4", 135, false},
      {"2", "3", "4", "5", "2", 138, false},
      {"3", "3", "0", "5", "2", 140, false},
      {"8", "", "", "5", "0", 136, true},
      {"9", "3", "4", "5", "5", 139, true},
      {"0", "3", "", "5", "6", 141, true},
      {"", "3", "", "5", "4.6", 141, true},  // rounds to 5
  };
  for (const Case& c : cases) {
    settings.Ecr(1).EcrNumber = 20;
    settings.Ecr(1).EcrCounter = 3;
    const int before = saves;
    const std::string b = Receipt(21, c.t, {{5, c.p}, {6, c.q}, {11, c.b}, {12, c.a}});
    EXPECT_EQ(Classify(b), c.code) << c.t << "/" << c.a;
    EXPECT_TRUE(ok);
    EXPECT_EQ(saves - before, c.ends ? 1 : 0) << c.t;
    if (!c.code) continue;
    // t stays in place, then the counter and the number of the document it belongs to.
    std::string expected = b;
    if (c.t.empty()) expected.insert(6, "0");
    EXPECT_EQ(notified, expected + "3;20;");
    EXPECT_EQ(settings.Ecr(1).EcrCounter, c.ends ? 1 : 4);
  }
}

TEST_F(ReceiptTest, ShortLayoutKinds) {
  // 25 fields: F20 is field 19, F11 field 10.
  const std::string open = Receipt(25, "0", {{5, "1"}, {6, "0"}, {7, "q8"}, {10, "9"}, {19, "3"}});
  EXPECT_EQ(Classify(open), 140);
  std::string expected = open;
  expected.erase(expected.find("0;q8;"), 5);  // F7 and F8 are dropped
  EXPECT_EQ(notified, expected + "3;20;");

  const std::string withQ = Receipt(25, "0", {{5, "1"}, {6, "2"}, {7, "q8"}, {10, "9"}, {19, "3"}});
  EXPECT_EQ(Classify(withQ), 138);
  EXPECT_EQ(notified, withQ + "4;20;");

  EXPECT_EQ(Classify(Receipt(25, "4", {})), 137);
  std::string noKind = Receipt(25, "4", {});
  noKind.erase(4 + 2, 2);  // t is not put back
  EXPECT_EQ(notified, noKind + "5;20;");
  EXPECT_EQ(settings.Ecr(1).EcrNumber, 50);
  EXPECT_EQ(settings.Ecr(1).EcrCounter, 1);

  EXPECT_EQ(Classify(Receipt(25, "15", {})), std::nullopt);  // only the long layout knows 15
  EXPECT_EQ(Classify(Receipt(25, "-1", {})), std::nullopt);
}

TEST_F(ReceiptTest, UnreadableKindTouchesNoCounter) {
  for (const std::string t : {"x", "128", "-129", "1.5"}) {
    EXPECT_EQ(Classify(Receipt(21, t, {})), std::nullopt) << t;
    EXPECT_FALSE(ok) << t;
  }
  EXPECT_EQ(settings.Ecr(1).EcrCounter, 3);
  EXPECT_EQ(saves, 0);
}

TEST_F(EcrMessagesTest, ReceiptBlockIsNotifiedToSet1AndRepeatsAreDropped) {
  Hold(2, 1, 11);
  settings.Ecr(2).EcrNumber = 8;
  settings.NextNumber = 30;
  std::string block = "100;1;3;15;";
  for (int k = 5; k <= 22; ++k) block += "f;";  // 22 ';': long layout
  OnLine(2, block);
  ASSERT_EQ(sender.sent.size(), 1u);
  EXPECT_EQ(ParseMessage(sender.sent[0].message)->Cmd, 146);
  EXPECT_EQ(settings.Ecr(2).EcrNumber, 30);  // a new document number
  OnLine(2, block);
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});

  std::string shortBlock = "100;1;3;15;f;";  // the same kind with another count of ';'
  OnLine(2, shortBlock);
  EXPECT_TRUE(sender.sent.empty());
  OnLine(2, "100;1;3;zz;f;");
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_NE(LogText().find("Invalid block from ECR 2  Block:100;1;3;zz;f;"), std::string::npos);
}

}  // namespace
}  // namespace till::test
