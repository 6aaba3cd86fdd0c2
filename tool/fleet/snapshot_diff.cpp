/*
 * Compares two snapshots ECR by ECR, page by page and row by row, and writes the result as text or
 * JSON. DiffSnapshots pairs the ECR folders that SnapshotEcrFolders finds. DiffEcr reads both
 * manifests and pairs their pages, DiffPage reads the two page files, and DiffPageRows matches
 * rows through ByKey and compares them over the column union from AllColumns. Below the folder
 * level, each failure is recorded as a Problem or OnlyIn entry rather than thrown, so one
 * unreadable page or ECR still lets the rest be compared. PrintDiffText and DiffToJson only walk
 * the finished SnapshotDiff.
 */
#include "tool/fleet/snapshot_diff.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "common/ini_file.h"
#include "tool/fleet/snapshot_manifest.h"
#include "tool/shell/csv_table_format.h"

namespace till::prog {
namespace {

using nlohmann::json;

// A page's rows indexed by their unique key. The pointers point into the PageRows the keys were
// made from, so that page must outlive this value.
struct KeyedRows {
  std::vector<std::string> order;  // keys in file order
  std::map<std::string, const std::vector<std::string>*> rows;
};

// Position of the column matched with SameText, or -1 when the page lacks it.
int ColumnIndex(const PageRows& page, const std::string& name) {
  for (std::size_t i = 0; i < page.Columns.size(); ++i)
    if (SameText(page.Columns[i], name)) return int(i);
  return -1;
}

// Empty both when the page lacks the column and when the row is shorter than its index, so a
// missing column and an empty cell compare equal.
std::string ValueOf(const PageRows& page, const std::vector<std::string>& row, const std::string& column) {
  const int i = ColumnIndex(page, column);
  return i < 0 || std::size_t(i) >= row.size() ? std::string() : row[std::size_t(i)];
}

KeyedRows ByKey(const PageRows& page, const std::vector<std::string>& keyColumns) {
  KeyedRows keyed;
  for (std::size_t r = 0; r < page.Rows.size(); ++r) {
    const std::string key = RowKey(page, r, keyColumns);
    // A key seen twice (a hand-made file): the later row keeps its own entry.
    std::string unique = key;
    // Makes a repeated key unique by a suffix: three rows keyed "Number=3" become "Number=3",
    // "Number=3 #2" and "Number=3 #3". Both sides number their duplicates in file order, so the
    // nth duplicate on one side meets the nth on the other.
    for (int n = 2; keyed.rows.count(unique); ++n) unique = key + " #" + std::to_string(n);
    keyed.order.push_back(unique);
    keyed.rows[unique] = &page.Rows[r];
  }
  return keyed;
}

// The columns of a in a's order, then those of b that a lacks. A column present on only one side
// is still compared, and its values on the other side read as empty.
std::vector<std::string> AllColumns(const PageRows& a, const PageRows& b) {
  std::vector<std::string> columns = a.Columns;
  for (const std::string& c : b.Columns)
    if (ColumnIndex(a, c) < 0) columns.push_back(c);
  return columns;
}

// Pairs each of the page's columns with the row's value, empty past the row's end; this gives the
// whole row for an added or removed entry.
std::vector<std::pair<std::string, std::string>> Values(const PageRows& page,
                                                        const std::vector<std::string>& row) {
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 0; i < page.Columns.size(); ++i)
    values.emplace_back(page.Columns[i], i < row.size() ? row[i] : "");
  return values;
}

// Reads and parses one page file. Any exception becomes the problem text, prefixed with the file's
// path, and the result is empty.
std::optional<PageRows> ReadPage(const std::filesystem::path& folder, const SnapshotPage& page,
                                 std::string& problem) {
  try {
    return ParsePageCsv(CsvTableFormat::ReadFileBytes((folder / page.File).string()));
  } catch (const std::exception& e) {
    problem = (folder / page.File).string() + ": " + e.what();
    return std::nullopt;
  }
}

// a or b is null when the page is listed on one side only; at least one must be non-null, since
// the page name is taken from whichever exists.
PageDiff DiffPage(const std::filesystem::path& aFolder, const SnapshotPage* a,
                  const std::filesystem::path& bFolder, const SnapshotPage* b, const std::string& aName,
                  const std::string& bName) {
  PageDiff diff;
  diff.Page = a ? a->Page : b->Page;
  if (!a || !b) {
    diff.OnlyIn = a ? aName : bName;
    return diff;
  }
  // A page the snapshot could not read has no file, so the recorded error is reported instead; a's
  // error wins when both sides have one.
  if (a->Error || b->Error) {
    diff.Problem =
        a->Error ? "not read in " + aName + ": " + *a->Error : "not read in " + bName + ": " + *b->Error;
    return diff;
  }
  std::string problem;
  const auto rowsA = ReadPage(aFolder, *a, problem);
  // B is read only when A was read, so problem holds only the first failure.
  const auto rowsB = rowsA ? ReadPage(bFolder, *b, problem) : std::nullopt;
  if (!rowsA || !rowsB) {
    diff.Problem = problem;
    return diff;
  }
  // The key columns come from a's manifest entry, or from b's when a lists none.
  diff.Rows = DiffPageRows(*rowsA, *rowsB, a->Key.empty() ? b->Key : a->Key);
  return diff;
}

// When either manifest cannot be read, or the models differ, the whole ECR gets a Problem and no
// pages.
EcrDiff DiffEcr(int ecr, const std::filesystem::path& aFolder, const std::filesystem::path& bFolder,
                const std::string& aName, const std::string& bName) {
  EcrDiff diff;
  diff.Ecr = ecr;
  SnapshotManifest a, b;
  try {
    a = ReadManifest(aFolder);
    b = ReadManifest(bFolder);
  } catch (const std::exception& e) {
    diff.Problem = e.what();
    return diff;
  }
  if (!SameText(a.Model, b.Model)) {
    diff.Problem = "ECR models differ: " + a.Model + " in " + aName + ", " + b.Model + " in " + bName;
    return diff;
  }
  // Pages come in a's manifest order, then those only b lists. A page with no problem, no
  // one-sided entry and no row changes is dropped, so Pages holds only differences.
  std::vector<std::string> pages;
  for (const SnapshotPage& p : a.Pages) pages.push_back(p.Page);
  for (const SnapshotPage& p : b.Pages)
    if (!a.FindPage(p.Page)) pages.push_back(p.Page);
  for (const std::string& page : pages) {
    PageDiff pageDiff = DiffPage(aFolder, a.FindPage(page), bFolder, b.FindPage(page), aName, bName);
    if (pageDiff.Problem || pageDiff.OnlyIn || !pageDiff.Rows.empty())
      diff.Pages.push_back(std::move(pageDiff));
  }
  return diff;
}

// The empty string is returned only for a value outside the three enumerators.
const char* KindName(RowChange::Kind kind) {
  switch (kind) {
    case RowChange::Kind::Added: return "added";
    case RowChange::Kind::Removed: return "removed";
    case RowChange::Kind::Changed: return "changed";
  }
  return "";
}

// Wraps the text in double quotes, escapes quotes and backslashes with a backslash, and writes CR
// and LF as \r and \n. Every value thus stays on one output line; a"b becomes "a\"b".
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    if (c == '\n')
      q += "\\n";
    else if (c == '\r')
      q += "\\r";
    else
      q += c;
  }
  return q + "\"";
}

}  // namespace

std::string RowKey(const PageRows& page, std::size_t row, const std::vector<std::string>& keyColumns) {
  // Without key columns, rows are named, and so matched, by 1-based position: with 3 rows before
  // and 2 after, "row 3" shows as removed.
  if (keyColumns.empty()) return "row " + std::to_string(row + 1);
  std::string key;
  for (const std::string& column : keyColumns)
    key += (key.empty() ? "" : ", ") + column + "=" + ValueOf(page, page.Rows[row], column);
  return key;
}

// An ECR with a problem or on one side only counts as a difference, just like one with pages
// listed.
bool SnapshotDiff::Equal() const {
  for (const EcrDiff& e : Ecrs)
    if (e.Problem || e.OnlyIn || !e.Pages.empty()) return false;
  return true;
}

bool SnapshotDiff::HasProblems() const {
  for (const EcrDiff& e : Ecrs) {
    if (e.Problem) return true;
    for (const PageDiff& p : e.Pages)
      if (p.Problem) return true;
  }
  return false;
}

// Removed and changed rows come in before's order, then added rows in after's order. Before keys
// 1, 2 and after keys 2 (one edited column) and 3 give: removed 1, changed 2, added 3. A row whose
// columns all match yields nothing.
std::vector<RowChange> DiffPageRows(const PageRows& before, const PageRows& after,
                                    const std::vector<std::string>& keyColumns) {
  const KeyedRows a = ByKey(before, keyColumns), b = ByKey(after, keyColumns);
  const std::vector<std::string> columns = AllColumns(before, after);
  std::vector<RowChange> changes;
  for (const std::string& key : a.order) {
    const auto other = b.rows.find(key);
    const std::vector<std::string>& rowA = *a.rows.at(key);
    if (other == b.rows.end()) {
      changes.push_back({RowChange::Kind::Removed, key, Values(before, rowA), {}});
      continue;
    }
    RowChange change{RowChange::Kind::Changed, key, {}, {}};
    for (const std::string& column : columns) {
      const std::string va = ValueOf(before, rowA, column), vb = ValueOf(after, *other->second, column);
      if (va != vb) change.Fields.push_back({column, va, vb});
    }
    if (!change.Fields.empty()) changes.push_back(std::move(change));
  }
  for (const std::string& key : b.order)
    if (!a.rows.count(key))
      changes.push_back({RowChange::Kind::Added, key, Values(after, *b.rows.at(key)), {}});
  return changes;
}

std::vector<std::pair<int, std::filesystem::path>> SnapshotEcrFolders(const std::filesystem::path& snapshot) {
  std::vector<std::pair<int, std::filesystem::path>> folders;
  if (!std::filesystem::is_directory(snapshot))
    throw std::runtime_error("No snapshot folder " + snapshot.string());
  // A folder holding a manifest is taken as one ECR's folder and yields only itself, with the
  // manifest's number; ECR folders inside it are not looked at.
  if (std::filesystem::exists(snapshot / kManifestName)) {
    folders.emplace_back(ReadManifest(snapshot).Ecr, snapshot);
    return folders;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(snapshot, ec)) {
    const std::string name = entry.path().filename().string();
    // Only subfolders named ECR followed by one or two decimal digits count, such as "ECR7" or
    // "ECR12"; other entries are skipped.
    if (!entry.is_directory() || name.size() < 4 || name.size() > 5 || name.rfind("ECR", 0) != 0) continue;
    const std::string digits = name.substr(3);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    folders.emplace_back(std::stoi(digits), entry.path());
  }
  // A folder that cannot be opened leaves the loop empty with ec set, and that error is thrown
  // here.
  if (ec) throw std::runtime_error("Cannot read the folder " + snapshot.string() + ": " + ec.message());
  // Pairs sort by ECR number first, so the list ascends.
  std::sort(folders.begin(), folders.end());
  return folders;
}

SnapshotDiff DiffSnapshots(const std::filesystem::path& before, const std::filesystem::path& after,
                           const std::string& beforeName, const std::string& afterName) {
  const auto a = SnapshotEcrFolders(before), b = SnapshotEcrFolders(after);
  if (a.empty())
    throw std::runtime_error(before.string() + " holds no snapshot (no manifest.json, no ECR folder)");
  if (b.empty())
    throw std::runtime_error(after.string() + " holds no snapshot (no manifest.json, no ECR folder)");
  SnapshotDiff diff;
  // Two single ECR folders compare with each other whatever their numbers.
  if (a.size() == 1 && b.size() == 1 && std::filesystem::exists(before / kManifestName) &&
      std::filesystem::exists(after / kManifestName)) {
    diff.Ecrs.push_back(DiffEcr(a.front().first, a.front().second, b.front().second, beforeName, afterName));
    return diff;
  }
  // Each ECR of a that is matched gets removed from inB, so whatever remains afterwards exists in
  // b alone.
  std::map<int, std::filesystem::path> inB(b.begin(), b.end());
  for (const auto& [ecr, folder] : a) {
    const auto other = inB.find(ecr);
    if (other == inB.end()) {
      // An ECR on one side only has OnlyIn set to that side's name and no pages.
      diff.Ecrs.push_back({ecr, std::nullopt, beforeName, {}});
      continue;
    }
    diff.Ecrs.push_back(DiffEcr(ecr, folder, other->second, beforeName, afterName));
    inB.erase(other);
  }
  for (const auto& [ecr, folder] : inB) diff.Ecrs.push_back({ecr, std::nullopt, afterName, {}});
  // Restores ascending ECR order after the b-only ECRs were appended at the end.
  std::sort(diff.Ecrs.begin(), diff.Ecrs.end(),
            [](const EcrDiff& x, const EcrDiff& y) { return x.Ecr < y.Ecr; });
  return diff;
}

// Prints one line for each ECR that failed or is one-sided. Otherwise it prints, per differing
// page, a header with counts and then one indented line per row; identical ECRs print nothing.
void PrintDiffText(std::ostream& out, const SnapshotDiff& diff) {
  for (const EcrDiff& e : diff.Ecrs) {
    if (e.Problem) {
      out << "ECR " << e.Ecr << ": cannot compare: " << *e.Problem << '\n';
      continue;
    }
    if (e.OnlyIn) {
      out << "ECR " << e.Ecr << ": only in " << *e.OnlyIn << '\n';
      continue;
    }
    for (const PageDiff& p : e.Pages) {
      out << "ECR " << e.Ecr << " " << p.Page << ": ";
      if (p.Problem) {
        out << "cannot compare: " << *p.Problem << '\n';
        continue;
      }
      if (p.OnlyIn) {
        out << "only in " << *p.OnlyIn << '\n';
        continue;
      }
      long added = 0, removed = 0, changed = 0;
      for (const RowChange& r : p.Rows)
        (r.What == RowChange::Kind::Added ? added : r.What == RowChange::Kind::Removed ? removed : changed)++;
      out << added << " added, " << removed << " removed, " << changed << " changed\n";
      for (const RowChange& r : p.Rows) {
        out << "  " << KindName(r.What) << ' ' << r.Key << ':';
        if (r.What == RowChange::Kind::Changed) {
          for (const FieldChange& f : r.Fields)
            out << ' ' << f.Column << ' ' << Quoted(f.Before) << " -> " << Quoted(f.After) << ';';
        } else {
          for (const auto& [column, value] : r.Values) out << ' ' << column << '=' << Quoted(value) << ';';
        }
        out << '\n';
      }
    }
  }
  // Printed only when Equal holds, i.e. no ECR has a problem, a one-sided entry or a listed page.
  if (diff.Equal()) out << "No differences\n";
}

// Every page object carries all three arrays, empty ones included; problem and only_in appear only
// when set.
std::string DiffToJson(const SnapshotDiff& diff) {
  json ecrs = json::array();
  for (const EcrDiff& e : diff.Ecrs) {
    json ecr = {{"ecr", e.Ecr}};
    if (e.Problem) ecr["problem"] = *e.Problem;
    if (e.OnlyIn) ecr["only_in"] = *e.OnlyIn;
    json pages = json::array();
    for (const PageDiff& p : e.Pages) {
      json page = {{"page", p.Page}};
      if (p.Problem) page["problem"] = *p.Problem;
      if (p.OnlyIn) page["only_in"] = *p.OnlyIn;
      json added = json::array(), removed = json::array(), changed = json::array();
      for (const RowChange& r : p.Rows) {
        if (r.What == RowChange::Kind::Changed) {
          json fields = json::array();
          for (const FieldChange& f : r.Fields)
            fields.push_back({{"column", f.Column}, {"before", f.Before}, {"after", f.After}});
          changed.push_back({{"key", r.Key}, {"fields", std::move(fields)}});
        } else {
          json values = json::object();
          for (const auto& [column, value] : r.Values) values[column] = value;
          (r.What == RowChange::Kind::Added ? added : removed)
              .push_back({{"key", r.Key}, {"values", std::move(values)}});
        }
      }
      page["added"] = std::move(added);
      page["removed"] = std::move(removed);
      page["changed"] = std::move(changed);
      pages.push_back(std::move(page));
    }
    ecr["pages"] = std::move(pages);
    ecrs.push_back(std::move(ecr));
  }
  // Indents by two spaces and writes non-ASCII text as UTF-8 rather than escaped. Invalid UTF-8 is
  // replaced by U+FFFD instead of throwing.
  return json({{"equal", diff.Equal()}, {"ecrs", std::move(ecrs)}})
             .dump(2, ' ', false, json::error_handler_t::replace) +
         "\n";
}

}  // namespace till::prog
