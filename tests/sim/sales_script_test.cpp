// The simulated ECR's OnLine blocks against the server's own handling of them: each type is
// taken for what it is, receipts end where they should, and the line's acceptance check
// reads the right message letter.
#include "sim/sales_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/fields.h"
#include "server/line/acceptance_check.h"
#include "server/requests/ecr_messages_fixture.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

constexpr int kEcr = 4;
constexpr int32_t kSerial = 1004;

// What the server must make of each type: the SET whose holder hears of it and the code.
struct Expected {
  char type;
  int set;
  int code;
};
constexpr Expected kHandling[] = {
    {'0', 1, 128}, {'1', 1, 129}, {'2', 1, 134}, {'4', 11, 128}, {'7', 1, 132}, {'8', 9, 128},
    {'9', 9, 129}, {'B', 1, 130}, {'D', 9, 130}, {'E', 9, 131},  {'F', 1, 133}, {'G', 1, 128},
};
const std::set<int> kReceiptCodes{135, 136, 137, 138, 139, 140, 141, 142, 143, 146};
const std::set<int> kOpenReceiptCodes{135, 138, 140};
const std::set<int> kEndedReceiptCodes{136, 139, 141};

class ScriptAgainstServer : public EcrMessagesTest {
 protected:
  ScriptAgainstServer() {
    for (const int s : {1, 9, 11, 13}) Hold(kEcr, s, static_cast<uint16_t>(100 + s));
  }

  // The messages that the holder of SET s got.
  std::vector<ClientMessage> To(int s) const {
    std::vector<ClientMessage> got;
    for (const SentTo& m : sender.sent) {
      if (m.id != 100 + s) continue;
      const auto parsed = ParseMessage(m.message);
      EXPECT_TRUE(parsed.has_value());
      if (parsed) got.push_back(*parsed);
    }
    return got;
  }

  void ExpectCleanLog() {
    const std::string log = LogText();
    for (const char* bad :
         {"Invalid block", "Unknown message", "Repeated block", "Unknown COP", "EXCEPTION"}) {
      EXPECT_EQ(log.find(bad), std::string::npos) << log;
    }
  }
};

TEST_F(ScriptAgainstServer, EveryTypeIsHandledAsItself) {
  SalesScript script(11);
  script.Message('0', kSerial, 0);
  script.Message('2', kSerial, 0);  // a receipt with an item, for the types that need one
  for (const Expected& e : kHandling) {
    const std::string block = script.Message(e.type, kSerial, 0);
    OnLine(kEcr, block);
    const std::vector<ClientMessage> got = To(e.set);
    ASSERT_EQ(got.size(), 1u) << block;
    EXPECT_EQ(got[0].SetNo, e.set) << block;
    EXPECT_EQ(got[0].Cmd, e.code) << block;
    EXPECT_EQ(got[0].EcrNo, kEcr);
    // The text starts with serial number and exec mark; the type is gone.
    EXPECT_EQ(got[0].Text.rfind("00001004;0;", 0), 0u) << got[0].Text;
  }

  // A voucher sold is code 145, one taken in payment 144.
  for (int i = 0; i < 20; ++i) {
    const std::string block = script.Message('C', kSerial, 0);
    OnLine(kEcr, block);
    const std::vector<ClientMessage> got = To(1);
    ASSERT_EQ(got.size(), 1u) << block;
    EXPECT_EQ(got[0].Cmd, GetField(block, 6).front() == '-' ? 144 : 145) << block;
  }
  ExpectCleanLog();
}

TEST_F(ScriptAgainstServer, FiscalQuestionsAreAnsweredFromTheQueuedOperation) {
  struct Case {
    char type;
    uint8_t cop;
    std::string data;
    std::string answer;
  };
  const Case cases[] = {
      {'5', 4, "1;2;12.50;1.000;", "1;2;12.50;1.000;"},  // AskFPSell: sell this
      {'6', 5, "Thank you;", "Thank you;"},              // AskFPPrint: print this
      {'A', 5, "Thank you;", "X;Thank you;"},            // AskRec
      {'A', 6, "", "E;0;;;;;"},
  };
  SalesScript script(5);
  uint8_t mark = 0;
  for (const Case& c : cases) {
    Queue(kEcr, 13, c.cop, c.data);
    OnLine(kEcr, script.Message(c.type, kSerial, mark));
    EXPECT_EQ(poll.calls, std::vector<std::string>{"answer " + c.answer}) << c.type;
    Clear();
    messages.AnswerSent(kEcr, lrOK);
    ASSERT_EQ(To(13).size(), 1u) << c.type;
    EXPECT_EQ(To(13)[0].Cmd, kCodeFiscalDelivery);
    // The ECR has executed the answer: its next message carries a new exec mark, and the
    // operation is reported done.
    OnLine(kEcr, script.Message('G', kSerial, ++mark));
    const std::vector<ClientMessage> report = To(13);
    ASSERT_EQ(report.size(), 1u) << c.type;
    EXPECT_EQ(report[0].Cmd, c.cop);
    EXPECT_EQ(report[0].Code, 0) << c.type;
  }

  // With nothing queued the question goes unanswered; the ECR asks again later.
  for (const char type : {'5', '6', 'A'}) {
    OnLine(kEcr, script.Message(type, kSerial, mark));
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"}) << type;
    EXPECT_TRUE(sender.sent.empty());
  }
  // COP 12 reads F4 of AskRec: an open receipt gets "H", none "F".
  script.Message('0', kSerial, mark);
  Queue(kEcr, 13, 12, "");
  OnLine(kEcr, script.Message('A', kSerial, mark));
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer H;;;;;;"});
  ExpectCleanLog();
}

TEST_F(ScriptAgainstServer, ReceiptEndsLandInBothLayouts) {
  struct Case {
    ReceiptLayout layout;
    ReceiptEndData r;
    int code;
    bool ends;  // a new document number follows
  };
  const int64_t card = 4000123456;
  const Case cases[] = {
      {ReceiptLayout::Long, {0, 0, 0, 1234, 1300}, 136, true},     // cash, with change
      {ReceiptLayout::Long, {0, 2, card, 1234, 1234}, 139, true},  // card
      {ReceiptLayout::Long, {0, 3, 0, 1234, 1234}, 141, true},     // card kind without a number
      {ReceiptLayout::Long, {0, 0, 0, 1234, 600}, 135, false},     // part payment
      {ReceiptLayout::Long, {1, 2, card, 1234, 600}, 138, false},
      {ReceiptLayout::Long, {3, 3, 0, 1234, 600}, 140, false},
      {ReceiptLayout::Long, {15, 0, 0, 5000, 5000}, 146, true},
      {ReceiptLayout::Long, {6, 0, 0, 5000, 5000}, 143, true},
      {ReceiptLayout::Short, {0, 0, 0, 1234, 1300}, 136, true},
      {ReceiptLayout::Short, {8, 2, card, 1234, 1234}, 139, true},
      {ReceiptLayout::Short, {0, 0, 0, 1234, 600}, 135, false},
      {ReceiptLayout::Short, {9, 1, card, 1234, 600}, 138, false},
      {ReceiptLayout::Short, {4, 0, 0, 5000, 5000}, 137, true},
      {ReceiptLayout::Short, {5, 0, 0, 5000, 5000}, 142, true},
  };
  SalesScript script(1);
  settings.Ecr(kEcr).EcrNumber = 50;
  settings.NextNumber = 100;
  int i = 0;
  for (const Case& c : cases) {
    const std::string block = script.ReceiptEnd(kSerial, static_cast<uint8_t>(i), c.layout, c.r);
    EXPECT_EQ(FieldCount(block), c.layout == ReceiptLayout::Long ? 22 : 20) << block;
    const int32_t before = settings.Ecr(kEcr).EcrNumber;
    OnLine(kEcr, block);
    const std::vector<ClientMessage> got = To(1);
    ASSERT_EQ(got.size(), 1u) << block;
    EXPECT_EQ(got[0].Cmd, c.code) << block;
    // The last field is the document number: the one that ended, or the open one.
    EXPECT_EQ(GetField(got[0].Text, FieldCount(got[0].Text)), std::to_string(before)) << block;
    EXPECT_EQ(settings.Ecr(kEcr).EcrNumber != before, c.ends) << block;
    if (c.layout == ReceiptLayout::Short && c.r.card != 0 && c.r.kind <= 9) {
      EXPECT_NE(got[0].Text.find(std::to_string(card)), std::string::npos) << got[0].Text;
    }
    ++i;
  }
  ExpectCleanLog();
}

// Many receipts of both layouts, through the server: every message is taken as its type and
// every receipt that was opened ends exactly once.
TEST_F(ScriptAgainstServer, ShopSequencesAreWellFormed) {
  for (const ReceiptLayout layout : {ReceiptLayout::Long, ReceiptLayout::Short}) {
    SalesScript script(layout == ReceiptLayout::Long ? 21 : 22, layout);
    std::set<char> seen;
    bool open = false;
    int receipts = 0;
    for (int i = 0; i < 600; ++i) {
      const std::string block = script.Next(kSerial, 7);
      const char type = GetField(block, 3).front();
      seen.insert(type);
      ASSERT_EQ(MessageLetter(block), type) << block;
      OnLine(kEcr, block);
      if (type == '5' || type == '6' || type == 'A') {
        EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"}) << block;
        continue;
      }
      if (type == 'C') {
        ASSERT_EQ(To(1).size(), 1u) << block;
        continue;
      }
      if (type == '3') {
        const std::vector<ClientMessage> got = To(1);
        ASSERT_EQ(got.size(), 1u) << block;
        ASSERT_TRUE(kReceiptCodes.count(got[0].Cmd)) << block;
        if (kOpenReceiptCodes.count(got[0].Cmd)) {
          EXPECT_TRUE(open) << block;
        }
        if (kEndedReceiptCodes.count(got[0].Cmd)) {
          EXPECT_TRUE(open) << block;
          open = false;
          ++receipts;
        }
        continue;
      }
      if (type == '0') {
        EXPECT_FALSE(open) << "receipt opened while one is open: " << block;
        open = true;
      }
      const auto e = std::find_if(std::begin(kHandling), std::end(kHandling),
                                  [&](const Expected& x) { return x.type == type; });
      ASSERT_NE(e, std::end(kHandling)) << block;
      const std::vector<ClientMessage> got = To(e->set);
      ASSERT_EQ(got.size(), 1u) << block;
      EXPECT_EQ(got[0].Cmd, e->code) << block;
    }
    EXPECT_GT(receipts, 50);
    // Every type turns up in a long enough day of the shop.
    EXPECT_EQ(seen.size(), SalesScript::kTypes.size());
  }
  ExpectCleanLog();
}

TEST(SalesScript, MessageLetterIsFoundWhateverSerialAndExecMark) {
  SalesScript script(3);
  for (const int32_t serial : {1, 1005, 12345678, 2147483647}) {
    for (const int mark : {0, 9, 10, 255}) {
      for (const char type : SalesScript::kTypes) {
        const std::string block = script.Message(type, serial, static_cast<uint8_t>(mark));
        EXPECT_GT(block.size(), 7u) << block;  // never mistaken for an InLine poll
        EXPECT_EQ(MessageLetter(block), type) << block;
      }
      for (const ReceiptLayout layout : {ReceiptLayout::Long, ReceiptLayout::Short}) {
        const std::string block =
            script.ReceiptEnd(serial, static_cast<uint8_t>(mark), layout, {0, 0, 0, 100, 100});
        EXPECT_EQ(MessageLetter(block), '3') << block;
      }
    }
  }
  EXPECT_THROW(script.Message('H', 1, 0), std::invalid_argument);
}

TEST(SalesScript, SameSeedSameShop) {
  SalesScript a(42), b(42), c(43);
  std::vector<std::string> runA, runB, runC;
  for (int i = 0; i < 100; ++i) {
    runA.push_back(a.Next(1001, 0));
    runB.push_back(b.Next(1001, 0));
    runC.push_back(c.Next(1001, 0));
  }
  EXPECT_EQ(runA, runB);
  EXPECT_NE(runA, runC);
}

}  // namespace
}  // namespace till::test
