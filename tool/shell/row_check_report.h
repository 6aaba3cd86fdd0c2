#pragma once
// What rows meet on their way to the ECR, checked before the first byte goes: characters the
// ECR takes as separators, the code page, the code table and the page's own checks. A refused
// finding stops the whole job; a warning only tells the user what the ECR will print.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace till::prog {

struct TEcrTextFinding {
  bool Refused = false;
  std::string Text;
};

// The findings for one text that goes to the ECR through the code table: ';', CR, LF and other
// control characters are refused (they end a field, a line or a block there), and so is a
// character that the table's PC code page lacks; a character that the table turns into a blank
// or into another sign (the ECR has no such letter) is a warning.
std::vector<TEcrTextFinding> CheckEcrText(std::string_view utf8, int codeTable);

struct TRowFinding {
  bool Refused = false;
  int Line = 0;         // the page-file line the row came from; 0 when it came from elsewhere
  std::size_t Row = 0;  // 1-based position in the table
  std::string Column;   // empty when the row as a whole is meant
  std::string Text;

  // "Line 4, column "Name"" (or "Row 3" when the row has no file line).
  std::string Where() const;
};

class TRowCheckReport {
 public:
  static constexpr std::size_t kListed = 20;

  std::vector<TRowFinding> Findings;

  bool Refused() const;
  // Rows with at least one refused finding.
  std::size_t RefusedRows() const;
  // One finding a line, refused ones or warnings, the first kListed of them, then how many more.
  std::string List(bool refused) const;
};

}  // namespace till::prog
