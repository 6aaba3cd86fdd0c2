#pragma once
// The differences between two snapshots (or a snapshot and what an ECR holds now): per ECR, per
// page and per row key, the rows added, removed and changed field by field.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tool/fleet/page_csv.h"

namespace till::prog {

struct FieldChange {
  std::string Column, Before, After;
};

struct RowChange {
  enum class Kind { Added, Removed, Changed };
  Kind What = Kind::Changed;
  std::string Key;                                          // "Number=3", or "row 3" on a page without a key
  std::vector<std::pair<std::string, std::string>> Values;  // the whole row, when added or removed
  std::vector<FieldChange> Fields;                          // the changed fields
};

struct PageDiff {
  std::string Page;
  // The page cannot be compared: not read on one side, its file unreadable. Counts as an error.
  std::optional<std::string> Problem;
  // Present on one side only (a snapshot of another model, a page added later): a difference.
  std::optional<std::string> OnlyIn;
  std::vector<RowChange> Rows;
};

struct EcrDiff {
  int Ecr = 0;
  std::optional<std::string> Problem;  // the ECR cannot be compared at all
  std::optional<std::string> OnlyIn;
  std::vector<PageDiff> Pages;  // only pages that differ or have a problem
};

struct SnapshotDiff {
  std::vector<EcrDiff> Ecrs;
  bool Equal() const;
  bool HasProblems() const;
};

// How a row is named in a diff: "Number=3" (the key columns' values), or "row 3" without a key.
std::string RowKey(const PageRows& page, std::size_t row, const std::vector<std::string>& keyColumns);

// Rows are matched by the key columns' values (by position without key columns). Columns that
// one side lacks read as empty.
std::vector<RowChange> DiffPageRows(const PageRows& before, const PageRows& after,
                                    const std::vector<std::string>& keyColumns);

// Compares two snapshot folders: each is either one ECR's folder (it holds manifest.json) or a
// folder of ECR<n> folders. sideNames name the two in the texts ("A", "B", "the ECR").
SnapshotDiff DiffSnapshots(const std::filesystem::path& before, const std::filesystem::path& after,
                           const std::string& beforeName = "A", const std::string& afterName = "B");

// The ECR folders of a snapshot: ECR<n> -> n, in ascending order; one ECR's folder gives itself
// with the manifest's number.
std::vector<std::pair<int, std::filesystem::path>> SnapshotEcrFolders(const std::filesystem::path& snapshot);

void PrintDiffText(std::ostream& out, const SnapshotDiff& diff);
std::string DiffToJson(const SnapshotDiff& diff);

}  // namespace till::prog
