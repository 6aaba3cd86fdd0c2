/*
 * Checks the request texts that TEcrCommonCommands sends and how it parses answers, using a
 * FakeHub session to ECR 4, along with the helpers ParseEcrDateTime and Utf8Left. The fixture's
 * hub answers command 1 with empty text and every other command with whatever Answer last stored,
 * so one session serves the whole table. Each case runs one call and must add exactly one request,
 * compared by set, command, ECR number and text.
 */
#include "tool/link/ecr_common_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "fake_hub.h"

namespace till::test {
using namespace till::prog;
namespace {

// A session on a fake server that answers every command with the text the test sets.
class CommonCommands : public ::testing::Test {
 protected:
  void SetUp() override { s.OpenSession("127.0.0.1", hub.Port(), 4, ""); }
  void TearDown() override { s.CloseSession(); }

  // The mutex guards answer, which the hub's handler reads while the test changes it between
  // cases.
  void Answer(const std::string& text) {
    std::lock_guard guard(lock);
    answer = text;
  }

  std::mutex lock;
  std::string answer;
  FakeHub hub{[this](const ClientMessage& m) {
    std::lock_guard guard(lock);
    // Command 1 always gets empty text, so OpenSession in SetUp succeeds whatever answer holds.
    return FakeHub::Reply(m, 0, m.Cmd == 1 ? std::string() : answer);
  }};
  TEcrCommonCommands s;
};

TEST_F(CommonCommands, RequestTextsAndResults) {
  struct Case {
    const char* name;
    std::function<void(TEcrCommonCommands&)> run;
    uint8_t cmd;
    std::string request;
    std::string answer = {};
  };
  const std::string name30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  // Writes cut fields to fixed widths: a 30-character name becomes 22, the password 123456789
  // becomes 8 digits, and a 40-character payment name becomes 32. Money uses kCurrencyScale with
  // two decimals, 125000 giving 12.50, and any nonzero discount flag is sent as 1.
  const Case cases[] = {
      {"WriteOperator", [&](auto& c) { c.WriteOperator(3, name30, 123456789); }, 6,
       "2;3;ABCDEFGHIJKLMNOPQRSTUV;12345678;"},
      {"WriteOperator UTF-8", [](auto& c) { c.WriteOperator(1, "Иван", 7); }, 6, "2;1;\xC8\xE2\xE0\xED;7;"},
      {"ReadOperator",
       [](auto& c) {
         const auto o = c.ReadOperator(2);
         EXPECT_EQ(o.Name, "ANN");
         EXPECT_EQ(o.Password, 1234);
       },
       4, "2;2;", "2;2;ANN;1234;"},
      {"ReadOperator no password", [](auto& c) { EXPECT_EQ(c.ReadOperator(2).Password, -1); }, 4, "2;2;",
       "2;2;ANN;;"},
      {"WriteClicheLine", [](auto& c) { c.WriteClicheLine(2, "SHOP"); }, 6, "6;2;SHOP;"},
      {"ReadClicheLine", [](auto& c) { EXPECT_EQ(c.ReadClicheLine(2), "SHOP"); }, 4, "6;2;", "6;2;SHOP;"},
      {"WriteDiscount off", [](auto& c) { c.WriteDiscount(1, 0, 5 * kCurrencyScale); }, 6, "4;1;0;5.00;"},
      {"WriteDiscount on", [](auto& c) { c.WriteDiscount(1, 2, 125000); }, 6, "4;1;1;12.50;"},
      {"ReadDiscount",
       [](auto& c) {
         const auto d = c.ReadDiscount(3);
         EXPECT_EQ(d.Allowed, 1);
         EXPECT_EQ(d.Value, 75000);
       },
       4, "4;3;", "4;3;1;7.5;"},
      {"ReadDiscount unreadable",
       [](auto& c) {
         // A non-numeric flag and a decimal comma both fail to parse, and each falls back to 0.
         const auto d = c.ReadDiscount(3);
         EXPECT_EQ(d.Allowed, 0);
         EXPECT_EQ(d.Value, 0);
       },
       4, "4;3;", "4;3;x;7,5;"},
      {"WriteTableRow", [](auto& c) { c.WriteTableRow(15, 2, "EUR;1.95583;"); }, 6, "15;2;EUR;1.95583;"},
      {"ReadTableRow", [](auto& c) { EXPECT_EQ(c.ReadTableRow(5, 1, 255), "a;b;"); }, 4, "5;1;", "5;1;a;b;"},
      {"ReadTableRow cut", [](auto& c) { EXPECT_EQ(c.ReadTableRow(5, 1, 3), "a;b"); }, 4, "5;1;", "5;1;a;b;"},
      {"WritePaymentName", [](auto& c) { c.WritePaymentName(1, std::string(40, 'P')); }, 6,
       "8;1;" + std::string(32, 'P') + ";"},
      {"ReadPaymentName", [](auto& c) { EXPECT_EQ(c.ReadPaymentName(1), "CASH"); }, 4, "8;1;", "8;1;CASH;"},
      {"WriteBarcodeMask", [](auto& c) { c.WriteBarcodeMask(2, 28); }, 6, "37;2;28;"},
      {"ReadBarcodeMask", [](auto& c) { EXPECT_EQ(c.ReadBarcodeMask(2), 28); }, 4, "37;2;", "37;2;28;"},
      {"ReadBarcodeMask not a number", [](auto& c) { EXPECT_EQ(c.ReadBarcodeMask(2), 0); }, 4, "37;2;",
       "37;2;;"},
      {"WriteDateTime", [](auto& c) { c.WriteDateTime(5, 3, 9, 7, 4); }, 6, "7;1;05;03;09;07;04;"},
      {"ReadDateTime",
       [](auto& c) {
         // The year 9 reads as 2009; WriteDateTime sends each field as two digits, so 9 becomes
         // 09.
         const auto t = c.ReadDateTime();
         EXPECT_EQ(t.Day, 31);
         EXPECT_EQ(t.Month, 12);
         EXPECT_EQ(t.Year, 2009);
         EXPECT_EQ(t.Hour, 23);
         EXPECT_EQ(t.Minute, 59);
       },
       4, "7;1;", "7;1;31;12;9;23;59;"},
      {"WriteDepartment", [](auto& c) { c.WriteDepartment(4, "FOOD", 2); }, 6, "16;4;FOOD;2;"},
      {"ReadDepartment",
       [](auto& c) {
         // A missing VAT field defaults to 1, as the next case shows, just as a missing password
         // reads as -1 above.
         const auto d = c.ReadDepartment(4);
         EXPECT_EQ(d.Name, "FOOD");
         EXPECT_EQ(d.Vat, 2);
       },
       4, "16;4;", "16;4;FOOD;2;"},
      {"ReadDepartment no VAT", [](auto& c) { EXPECT_EQ(c.ReadDepartment(4).Vat, 1); }, 4, "16;4;",
       "16;4;FOOD;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(c.answer);
    // Counting before the call proves that each case adds exactly one request.
    const std::size_t before = hub.Requests().size();
    c.run(s);
    const auto r = hub.Requests();
    ASSERT_EQ(r.size(), before + 1);
    // Every command goes to set 5, the set the session opened.
    EXPECT_EQ(r.back().SetNo, 5);
    EXPECT_EQ(r.back().Cmd, c.cmd);
    EXPECT_EQ(r.back().EcrNo, 4);
    EXPECT_EQ(r.back().Text, c.request);
  }
}

// Years are read as 2000 plus the given value, so 9, 08 and 99 give 2009, 2008 and 2099.
TEST(ParseEcrDateTime, ReadsDayMonthTwoDigitYearAndTime) {
  struct Case {
    const char *d, *m, *y, *h, *mi;
    int day, month, year, hour, minute;
  };
  const Case good[] = {
      {"31", "12", "9", "23", "59", 31, 12, 2009, 23, 59},
      {"29", "2", "08", "0", "0", 29, 2, 2008, 0, 0},
      {"1", "1", "99", "12", "5", 1, 1, 2099, 12, 5},
  };
  for (const Case& c : good) {
    const auto t = ParseEcrDateTime(c.d, c.m, c.y, c.h, c.mi);
    EXPECT_EQ(t.Day, c.day);
    EXPECT_EQ(t.Month, c.month);
    EXPECT_EQ(t.Year, c.year);
    EXPECT_EQ(t.Hour, c.hour);
    EXPECT_EQ(t.Minute, c.minute);
  }
  struct Bad {
    const char *d, *m, *y, *h, *mi;
    const char* text;
  };
  // Rejections throw std::invalid_argument quoting the fields as given, dotted for a date and
  // colon-joined for a time, with the year already expanded: an empty day shows as '.1.2009'.
  const Bad bad[] = {
      {"29", "2", "9", "1", "1", "'29.2.2009' is not a valid date"},
      {"31", "13", "9", "1", "1", "'31.13.2009' is not a valid date"},
      {"", "1", "9", "1", "1", "'.1.2009' is not a valid date"},
      {"1", "x", "9", "1", "1", "'1.x.2009' is not a valid date"},
      {"1", "1", "9", "24", "0", "'24:0' is not a valid time"},
      {"1", "1", "9", "10", "", "'10:' is not a valid time"},
  };
  for (const Bad& b : bad) {
    try {
      ParseEcrDateTime(b.d, b.m, b.y, b.h, b.mi);
      ADD_FAILURE() << b.text << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), b.text);
    }
  }
}

// Utf8Left counts characters, not bytes, so a multi-byte letter or the euro sign is kept whole; a
// count past the end returns the whole string.
TEST(Utf8Left, CutsWholeCharacters) {
  EXPECT_EQ(Utf8Left("Иван", 2), "Ив");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
  EXPECT_EQ(Utf8Left("a€b", 2), "a€");
  EXPECT_EQ(Utf8Left("abc", 0), "");
}

}  // namespace
}  // namespace till::test
