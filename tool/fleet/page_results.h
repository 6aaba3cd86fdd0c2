#pragma once
// The summary of a job that wrote pages to ECRs: one line per ECR and page with the rows written
// and the result.
#include <iosfwd>
#include <string>
#include <vector>

namespace till::prog {

struct PageResult {
  int Ecr = 0;
  std::string Page;
  long Rows = 0;
  std::string Result;  // "ok", or why the page was not written
  bool Ok = false;
};

void PrintPageResults(std::ostream& out, const std::vector<PageResult>& results);
bool AllOk(const std::vector<PageResult>& results);

}  // namespace till::prog
