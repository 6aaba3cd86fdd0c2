// Memory table with a page file of 100 000 item rows: append-and-post, save, load, against
// sqlite3's CSV import of the same file into a table keyed the same way.
// Usage: mem_table_csv [rows]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "support/temp_dir.h"
#include "tool/shell/csv_table_format.h"

namespace {

using till::prog::CsvTableFormat;
using till::prog::FieldType;
using till::prog::MemTable;

// Each figure is the median of three runs: with three samples Quantile(v, 0.5) takes rank
// ceil(1.5) = 2, the middle value once sorted.
constexpr int kRuns = 3;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both the table that is filled and the table that is loaded get this same layout and primary
// index, so the loaded file's columns land in matching fields.
void DefineItems(MemTable& table) {
  table.DefineFields({{"Plu", FieldType::LargeInt, 0, true},
                      {"Name", FieldType::String, 22},
                      {"Prc", FieldType::Currency},
                      {"Department", FieldType::Integer},
                      {"Weighed", FieldType::Boolean}});
  table.SetPrimaryIndex("mtItemsByPlu", {"Plu"});
}

// Each row is appended, filled and posted before the next Append, so every row enters the primary
// index one at a time.
void FillItems(MemTable& table, const std::vector<int64_t>& plus) {
  for (int64_t plu : plus) {
    table.Append();
    table.SetInteger("Plu", plu);
    // The name holds a double quote and a ';', the file's separator as the sqlite3 script reads
    // it, so saving and loading must handle quoting. For PLU 7 the name is: Item "7"; fresh.
    table.SetString("Name", "Item \"" + std::to_string(plu) + "\"; fresh");
    // For PLU 2000000000007: Prc 7 * 100 + 5 = 705, Department 0 + 7 + 1 = 8, Weighed true because
    // 2000000000007 is divisible by 3.
    table.SetInteger("Prc", (plu % 100000) * 100 + 5);
    table.SetInteger("Department", int(plu % 16) + 1);
    table.SetBoolean("Weighed", plu % 3 == 0);
    table.Post();
  }
}

// The shell's `command -v` exits with 0 only when sqlite3 is found on the PATH.
bool HaveSqlite() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

// Seconds of one sqlite3 run that imports the file into a fresh database; -1 on failure.
double SqliteImport(const till::test::TempDir& dir, const std::string& csv, std::size_t rows) {
  const std::string db = (dir / "items.db").string();
  // The database is removed first so each import starts with an empty table. Otherwise the rows
  // left by the previous run would clash with the new rows under the INTEGER PRIMARY KEY, and the
  // count would not match.
  std::remove(db.c_str());
  const std::string script = (dir / "import.sql").string();
  // The ';' after the last field gives every line an empty sixth column.
  till::test::WriteFile(script,
                        "CREATE TABLE items(Plu INTEGER PRIMARY KEY, Name TEXT, Prc TEXT, Department INTEGER,"
                        " Weighed TEXT, Tail TEXT);\n"
                        ".mode csv\n"
                        ".separator \";\" \"\\r\\n\"\n"
                        ".import --skip 1 '" +
                            csv +
                            "' items\n"
                            "SELECT count(*) FROM items;\n");
  const std::string out = (dir / "count.txt").string();
  // The SELECT's output is redirected to a file, and that number is the only check that every line
  // was imported.
  const std::string command = "sqlite3 '" + db + "' < '" + script + "' > '" + out + "'";
  const auto start = std::chrono::steady_clock::now();
  const int rc = std::system(command.c_str());
  const double seconds = SecondsSince(start);
  const std::string count = till::test::ReadFile(out);
  // strtoull reads the leading digits of the output, so "100000\n" compares equal to 100000 rows.
  if (rc != 0 || std::strtoull(count.c_str(), nullptr, 10) != rows) {
    std::printf("sqlite3 import failed (exit %d, count %s)\n", rc, count.c_str());
    return -1;
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  std::vector<int64_t> plus(rows);
  // The PLUs are 13-digit numbers counting up from 2000000000000. The fixed seed shuffles them
  // into the same order on every execution, so appends arrive out of key order but can be
  // repeated.
  std::iota(plus.begin(), plus.end(), int64_t(2000000000000));
  std::shuffle(plus.begin(), plus.end(), std::mt19937(42));

  till::test::TempDir dir;
  const std::string csv = (dir / "items.csv").string();
  CsvTableFormat format;
  std::vector<double> fill, save, load, sqlite;
  const bool sqliteThere = HaveSqlite();
  // Each run builds fresh tables and overwrites the one CSV file, so no run sees data left over
  // from another.
  for (int run = 0; run < kRuns; ++run) {
    MemTable table;
    DefineItems(table);
    auto start = std::chrono::steady_clock::now();
    FillItems(table, plus);
    fill.push_back(SecondsSince(start));

    start = std::chrono::steady_clock::now();
    format.SaveToFile(table, csv);
    save.push_back(SecondsSince(start));

    MemTable loaded;
    DefineItems(loaded);
    start = std::chrono::steady_clock::now();
    format.LoadFromFile(loaded, csv);
    load.push_back(SecondsSince(start));
    // A short load ends the benchmark with status 1 before its timing can count.
    if (loaded.RecordCount() != rows) {
      std::printf("loaded %zu rows of %zu\n", loaded.RecordCount(), rows);
      return 1;
    }
    if (sqliteThere) {
      const double s = SqliteImport(dir, csv, rows);
      if (s < 0) return 1;
      sqlite.push_back(s);
    }
  }

  const auto median = [](const std::vector<double>& v) { return till::bench::Quantile(v, 0.5); };
  std::printf("rows: %zu, runs: %d (medians)\n", rows, kRuns);
  std::printf("append-and-post: %8.1f ms\n", median(fill) * 1000);
  std::printf("save CSV:        %8.1f ms\n", median(save) * 1000);
  std::printf("load CSV:        %8.1f ms\n", median(load) * 1000);
  // Without sqlite3 the RESULT line leaves out sqlite_import_ms, and the exit status is still 0.
  if (!sqliteThere) {
    std::printf("sqlite3 command not found: comparison skipped\n");
    std::printf("RESULT rows=%zu fill_ms=%.1f save_ms=%.1f load_ms=%.1f\n", rows, median(fill) * 1000,
                median(save) * 1000, median(load) * 1000);
    return 0;
  }
  std::printf("sqlite3 .import: %8.1f ms\n", median(sqlite) * 1000);
  // Both sides are medians over the same file. For example, 80 ms load against 100 ms import
  // prints 0.80.
  std::printf("load / sqlite3 import: %.2f (below 1.00 is faster)\n", median(load) / median(sqlite));
  std::printf("RESULT rows=%zu fill_ms=%.1f save_ms=%.1f load_ms=%.1f sqlite_import_ms=%.1f\n", rows,
              median(fill) * 1000, median(save) * 1000, median(load) * 1000, median(sqlite) * 1000);
  return 0;
}
