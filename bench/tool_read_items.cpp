// The item database page's "Read all lines" through tillhubd from one paced simulated ECR at
// 38400 baud holding 8 500 items: the page's own worker walks the database in PLU order, one
// command per item plus the answer past the last one. Measured from the action's start to its
// end, set against the line's floor (see line_floor.h). Then File Save and Load of an
// item-lines page of 15 000 lines, each timed.
//
// Usage: tool_read_items [items]   (default 8500)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/hub_rig.h"
#include "bench/line_floor.h"
#include "sim/ecr_tables.h"
#include "support/test_frame_host.h"
#include "tool/plu/plu_database_items_bg_frame.h"
#include "tool/plu/plu_table_bg_frame.h"
#include "tool/shell/csv_table_format.h"

namespace till::bench {
using namespace till::hub;
using namespace till::prog;
using namespace till::sim;
namespace {

// kFileLines is the line count of the page used for File Save and Load. It is separate from the
// item count read over the line.
constexpr uint32_t kSpeed = 38400;
constexpr int kEcr = 1;
constexpr int kFileLines = 15000;

// Upper case: the ECR code tables put their own letters where ASCII has lower case.
std::string ItemRow(int plu) {
  // For PLU 7 the row is "W0;7;ITEM 7;2;3800000000007;7.25;1;1;1;;". The price part takes plu %
  // 1000, so PLU 1234 gives 234.25.
  return "W0;" + std::to_string(plu) + ";ITEM " + std::to_string(plu) + ";2;" +
         std::to_string(3800000000000 + plu) + ";" + std::to_string(plu % 1000) + ".25;1;1;1;;";
}

// The figures that bench/run reads, filled as the parts run.
struct Figures {
  // These fields keep 0 when a part fails, but main prints the RESULT line only when both parts
  // succeed.
  double ratio = 0, saveS = 0, loadS = 0;
};

int ReadItems(int items, Figures& figures) {
  HubRig rig(kSpeed, true, {kEcr}, true);
  EcrTableStore store(*FindModelLayout("VX-25RS"));
  // Every row is given to the store before its handler is installed, so the simulator already
  // holds the whole database when the read starts.
  for (int plu = 1; plu <= items; ++plu) store.Answer(kEcr, ItemRow(plu));
  rig.sim.SetCommandHandler(store.Handler());

  test::TestFrameHost host;
  host.connection.ServerPort = rig.port;
  host.connection.EcrLogNo = kEcr;
  TfrmFramePluDatabaseItemsBG page(host);
  page.Configure(32, items, 0);
  // The timing covers only Execute. The checks that follow assume the read has finished by the
  // time it returns.
  const int64_t startUs = NowUs();
  page.FindAction("read")->Execute();
  const int64_t endUs = NowUs();
  // Any message the host collected counts as a failure, and the last one is printed.
  if (!host.messages.empty()) {
    std::fprintf(stderr, "tool_read_items: %s\n", host.messages.back().c_str());
    return 1;
  }
  if (page.MemTable.RecordCount() != std::size_t(items)) {
    std::fprintf(stderr, "tool_read_items: %zu items read of %d\n", page.MemTable.RecordCount(), items);
    return 1;
  }

  const LineTrace trace = rig.sim.Trace();
  // The size of the ECR's poll block goes into the floor together with the exchanges seen on the
  // line between the two timestamps.
  const uint64_t pollBlockBytes = EcrBlock(rig.sim.Ecr(kEcr)->PollBlock()).size();
  const LineFloor floor = FloorOf(Exchanges(trace, kEcr), pollBlockBytes, kSpeed, startUs, endUs);
  const double wallMs = static_cast<double>(endUs - startUs) / 1000.0;
  // A ratio above 1 is time spent beyond the line's floor. For example, 1150 ms against a 1000 ms
  // floor gives 1.15, the largest value still counted as met.
  const double ratio = wallMs / floor.Ms();
  std::printf(
      "tool_read_items: %d database items (+1 answer past the last) read by the items page through\n"
      "  tillhubd, one paced ECR at %u baud\n",
      items, kSpeed);
  // The divisor is items + 1 because the answer past the last item is also an exchange.
  std::printf("  measured wall time      %9.1f ms  (%.2f ms per item)\n", wallMs, wallMs / (items + 1));
  std::printf("  exchanges on the line   %9llu with a command, %llu empty polls\n",
              static_cast<unsigned long long>(floor.commands),
              static_cast<unsigned long long>(floor.emptyPolls));
  std::printf("  floor: wire time        %9.1f ms  (%llu bytes)\n", floor.coreMs,
              static_cast<unsigned long long>(floor.coreBytes));
  std::printf("       + discard reads    %9.1f ms\n", floor.tailPathMs);
  std::printf("       = floor            %9.1f ms\n", floor.Ms());
  std::printf("  measured / floor        %9.3f    target <= 1.15: %s\n", ratio,
              ratio <= 1.15 ? "met" : "MISSED");
  figures.ratio = ratio;
  // A count that differs from items + 1 only prints a warning. The exit status stays 0.
  if (floor.commands != static_cast<uint64_t>(items + 1)) {
    std::printf("  WARNING: %llu command exchanges seen on the line for %d reads\n",
                static_cast<unsigned long long>(floor.commands), items + 1);
  }
  return 0;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

int SaveAndLoad(Figures& figures) {
  test::TempDir dir;
  test::TestFrameHost host;
  TfrmFramePluTableBG page(host);
  page.Configure(32, kFileLines, 0);
  MemTable& t = page.MemTable;
  for (t.First(); !t.Eof(); t.Next()) {
    const int64_t line = t.AsInteger("Line");
    t.Edit();
    t.SetInteger("PLU", line % 10000);
    t.SetString("Name", "ITEM " + std::to_string(line));
    t.SetInteger("Price", line * 2500);
    t.SetString("Bar", std::to_string(3800000000000 + line));
    t.Post();
  }
  const std::string path = (dir / "items.csv").string();
  CsvTableFormat csv;
  auto start = std::chrono::steady_clock::now();
  csv.SaveToFile(t, path);
  const double save = Seconds(start);
  start = std::chrono::steady_clock::now();
  // The table is emptied before loading, so the count check sees only rows read from the file, and
  // the load timing includes the emptying.
  t.EmptyTable();
  csv.LoadFromFile(t, path);
  const double load = Seconds(start);
  if (t.RecordCount() != std::size_t(kFileLines)) {
    std::fprintf(stderr, "tool_read_items: %zu lines loaded of %d\n", t.RecordCount(), kFileLines);
    return 1;
  }
  figures.saveS = save;
  figures.loadS = load;
  std::printf("tool_read_items: File Save of a %d-line items page  %7.3f s  target < 0.3 s: %s\n", kFileLines,
              save, save < 0.3 ? "met" : "MISSED");
  std::printf("tool_read_items: File Load of a %d-line items page  %7.3f s  target < 0.3 s: %s\n", kFileLines,
              load, load < 0.3 ? "met" : "MISSED");
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  return till::bench::BenchMain(argc, argv, "tool_read_items", "[items]", 8500, [](int items) {
    till::bench::Figures figures;
    // Save and Load runs first. The line read runs only if it succeeded, and the first failing
    // part's status is what main returns.
    int status = till::bench::SaveAndLoad(figures);
    if (status == 0) status = till::bench::ReadItems(items, figures);
    if (status == 0) {
      std::printf("RESULT ratio=%.3f save_s=%.3f load_s=%.3f\n", figures.ratio, figures.saveS, figures.loadS);
    }
    return status;
  });
}
