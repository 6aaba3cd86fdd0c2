/*
 * Compares an ECR's pages as they are now with a saved snapshot of that ECR. CompareWithSnapshot
 * reads the manifest and checks its model. For each page it finds the snapshot file and key
 * columns, parses both sides with ParsePageCsv and hands them to CompareWithSnapshotPage. That
 * function turns DiffPageRows' row changes into counts and, for each current row, the columns to
 * mark. ComparisonText condenses the results into one line per page that has a problem or
 * differences.
 */
#include "tool/fleet/snapshot_compare.h"

#include <stdexcept>

#include "common/ini_file.h"
#include "tool/fleet/snapshot_diff.h"
#include "tool/fleet/snapshot_manifest.h"
#include "tool/shell/csv_table_format.h"

namespace till::prog {

ChangedCells CompareWithSnapshotPage(const PageRows& snapshot, const PageRows& current,
                                     const std::vector<std::string>& key) {
  std::map<std::string, std::size_t> rowOfKey;
  // Maps each key to its row in the current page; emplace keeps the first row when a key repeats.
  for (std::size_t r = 0; r < current.Rows.size(); ++r) rowOfKey.emplace(RowKey(current, r, key), r);
  ChangedCells cells;
  for (const RowChange& change : DiffPageRows(snapshot, current, key)) {
    // A removed row has no current row to mark, so it is only counted.
    if (change.What == RowChange::Kind::Removed) {
      ++cells.Removed;
      continue;
    }
    const auto row = rowOfKey.find(change.Key);
    if (row == rowOfKey.end()) continue;
    std::set<std::string>& columns = cells.Rows[row->second];
    if (change.What == RowChange::Kind::Added) {
      ++cells.Added;
      // An added row marks every column of the page.
      columns.insert(current.Columns.begin(), current.Columns.end());
    } else {
      ++cells.Changed;
      for (const FieldChange& f : change.Fields) columns.insert(f.Column);
    }
  }
  return cells;
}

std::vector<PageComparison> CompareWithSnapshot(
    const std::filesystem::path& ecrFolder, const std::string& model,
    const std::vector<std::pair<std::string, std::string>>& pageTexts) {
  const SnapshotManifest m = ReadManifest(ecrFolder);
  if (!SameText(m.Model, model))
    throw std::runtime_error("The snapshot in " + ecrFolder.string() + " is of a " + m.Model + ", not of a " +
                             model);
  std::vector<PageComparison> pages;
  for (const auto& [page, text] : pageTexts) {
    PageComparison c{page, std::nullopt, {}};
    const SnapshotPage* p = m.FindPage(page);
    if (!p) {
      c.Problem = "not in the snapshot";
    } else if (p->Error) {
      c.Problem = "not read in the snapshot: " + *p->Error;
    } else {
      // A snapshot file that cannot be read or a quote that never closes becomes this page's
      // problem, and the other pages are still compared.
      try {
        const PageRows snapshot = ParsePageCsv(CsvTableFormat::ReadFileBytes((ecrFolder / p->File).string()));
        c.Cells = CompareWithSnapshotPage(snapshot, ParsePageCsv(text), p->Key);
      } catch (const std::exception& e) {
        c.Problem = e.what();
      }
    }
    pages.push_back(std::move(c));
  }
  return pages;
}

std::string ComparisonText(const std::vector<PageComparison>& pages) {
  std::string text;
  for (const PageComparison& p : pages) {
    if (p.Problem) {
      text += p.Page + ": " + *p.Problem + "\n";
    } else if (p.Cells.Any()) {
      text += p.Page + ": " + std::to_string(p.Cells.Changed) + " changed, " + std::to_string(p.Cells.Added) +
              " added, " + std::to_string(p.Cells.Removed) + " removed\n";
    }
  }
  // Pages with no problem and no differences add nothing, so only an all-clean result reads "No
  // differences".
  return text.empty() ? "No differences\n" : text;
}

}  // namespace till::prog
