// What a text meets on its way to the ECR: separators, the code page and the code table.
#include "tool/shell/row_check_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till::prog {
namespace {

// Keeps the texts of the findings whose Refused flag matches, in their order, so each case checks
// both which findings came and their order.
std::vector<std::string> Texts(const std::vector<TEcrTextFinding>& findings, bool refused) {
  std::vector<std::string> texts;
  for (const TEcrTextFinding& f : findings)
    if (f.Refused == refused) texts.push_back(f.Text);
  return texts;
}

TEST(EcrTextCheck, SeparatorsAndMissingLettersAreRefusedOtherSignsWarned) {
  using V = std::vector<std::string>;
  struct Case {
    int table;
    std::string text;
    V refused;
    V warned;
  };
  // Each case gives a code table index and a text. Separators, CR, LF, control characters and
  // letters that table's code page lacks are refused. Signs the ECR prints differently are only
  // warned. For example, 'ë' under table 1 is refused, while '&' only warns that it prints as '№'.
  const Case cases[] = {
      {1, "ANNA 12.50", {}, {}},
      {1, "anna", {}, {}},  // printed in capitals, as every text is
      {1, "Хляб хляб", {}, {}},
      {1, "EV;77;X", {"holds ';', which the ECR takes as the end of a field"}, {}},
      {1,
       "A\rB\nC",
       {"holds a CR (line break), which ends the command there",
        "holds an LF (line break), which ends the command there"},
       {}},
      {1,
       std::string("A\x01") + "B\t",
       {"holds the control character 0x01, which the ECR does not print",
        "holds a tab, a control character the ECR does not print"},
       {}},
      {1, "Zoë", {"holds 'ë', which the code page CP1251 of code table 1 does not have"}, {}},
      {1,
       "5€ & ёж",
       {},
       {"'€' is printed by the ECR as a blank", "'&' is printed by the ECR as '№'",
        "'ё' is printed by the ECR as a blank"}},
      {1, "{x}", {}, {"'{' is printed by the ECR as '['", "'}' is printed by the ECR as ']'"}},
      {14, "ıi Şş", {}, {}},      // Turkish: dotless and dotted i both print as I
      {13, "ΟΔΟΣ οδος", {}, {}},  // Greek final sigma prints as Σ
  };
  for (const Case& c : cases) {
    // The table index picks the code page the text is checked against, so the same text can pass
    // under one table and be refused under another.
    const auto findings = CheckEcrText(c.text, c.table);
    EXPECT_EQ(Texts(findings, true), c.refused) << c.text;
    EXPECT_EQ(Texts(findings, false), c.warned) << c.text;
  }
}

// A finding lists its line as "Line N" when the line is non-zero, and otherwise its row as "Row
// N". The column part is left out when the column is empty. Each entry ends with CRLF.
TEST(EcrTextCheck, FindingsNameTheirLineOrRow) {
  TRowCheckReport report;
  report.Findings = {{true, 4, 1, "Name", "holds ';'"},
                     {false, 0, 3, "Name", "'€' is printed by the ECR as a blank"},
                     {true, 0, 7, "", "Valid VAT is 1 - 8"},
                     {true, 9, 2, "Bar", "holds a tab"}};
  // Three refused findings, each on a different row, give RefusedRows 3. The one warning lists
  // alone under List(false).
  EXPECT_TRUE(report.Refused());
  EXPECT_EQ(report.RefusedRows(), 3u);
  EXPECT_EQ(report.List(true),
            "Line 4, column \"Name\": holds ';'\r\nRow 7: Valid VAT is 1 - 8\r\nLine 9, column \"Bar\": "
            "holds a tab\r\n");
  EXPECT_EQ(report.List(false), "Row 3, column \"Name\": '€' is printed by the ECR as a blank\r\n");
}

}  // namespace
}  // namespace till::prog
