#pragma once
// What the program's pages hold set against one ECR's snapshot: per page the cells that differ,
// for a grid to mark them, and a short text of what changed.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tool/fleet/page_csv.h"

namespace till::prog {

struct ChangedCells {
  // Row of the current table (in its order) -> the columns that differ from the snapshot; a row
  // the snapshot lacks has all its columns.
  std::map<std::size_t, std::set<std::string>> Rows;
  long Changed = 0, Added = 0, Removed = 0;
  bool Any() const { return Changed || Added || Removed; }
};

// key: the columns that identify a row (rows by position without).
ChangedCells CompareWithSnapshotPage(const PageRows& snapshot, const PageRows& current,
                                     const std::vector<std::string>& key);

struct PageComparison {
  std::string Page;
  std::optional<std::string>
      Problem;  // the snapshot lacks the page, did not read it, or its file is unreadable
  ChangedCells Cells;
};

// Compares each page's current table (as a page file's text) with the page in the snapshot
// folder of one ECR (it holds manifest.json). Throws std::runtime_error when the folder holds no
// manifest or one of another model.
std::vector<PageComparison> CompareWithSnapshot(
    const std::filesystem::path& ecrFolder, const std::string& model,
    const std::vector<std::pair<std::string, std::string>>& pageTexts);

// "operators: 1 changed, 2 added, 0 removed" per page that differs or could not be compared;
// "No differences" when none does.
std::string ComparisonText(const std::vector<PageComparison>& pages);

}  // namespace till::prog
