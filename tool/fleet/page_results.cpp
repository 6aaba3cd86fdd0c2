/*
 * Prints the job summary as a fixed-width table with one line per ECR and page, and tells whether
 * every page was written.
 */
#include "tool/fleet/page_results.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace till::prog {

void PrintPageResults(std::ostream& out, const std::vector<PageResult>& results) {
  // The PAGE column is as wide as the longest page name, but never narrower than its four-letter
  // header, plus two spaces. A longest name "Departments" (11) gives 13.
  std::size_t pageWidth = 4;
  for (const PageResult& r : results) pageWidth = std::max(pageWidth, r.Page.size());
  out << std::left << std::setw(5) << "ECR" << std::setw(int(pageWidth) + 2) << "PAGE" << std::right
      << std::setw(6) << "ROWS"
      << "  RESULT\n";
  for (const PageResult& r : results)
    out << std::left << std::setw(5) << r.Ecr << std::setw(int(pageWidth) + 2) << r.Page << std::right
        << std::setw(6) << r.Rows << "  " << r.Result << '\n';
}

bool AllOk(const std::vector<PageResult>& results) {
  // An empty list counts as all ok.
  return std::all_of(results.begin(), results.end(), [](const PageResult& r) { return r.Ok; });
}

}  // namespace till::prog
