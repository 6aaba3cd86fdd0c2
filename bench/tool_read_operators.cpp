// Tillprog's operator read through tillhubd to one paced simulated ECR at 38400 baud: open a
// session on SET 5, read table 2 rows 1, 2, 3, … one after another until the ECR refuses a
// row, close the session; the ECR holds 1 000 operators. Measured from the session's opening
// to its close, set against the line's floor (see line_floor.h): every read is one command
// exchange, the refused read past the last row included.
//
// Usage: tool_read_operators [operators]   (default 1000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/hub_rig.h"
#include "bench/line_floor.h"
#include "common/result_codes.h"
#include "tool/link/ecr_common_commands.h"

namespace till::bench {
using namespace till::hub;
using namespace till::prog;
using namespace till::sim;
namespace {

constexpr uint32_t kSpeed = 38400;
constexpr int kEcr = 1;

// Upper case: the ECR code tables put their own letters where ASCII has lower case.
std::string NameOf(int n) { return "CLERK " + std::to_string(n); }
int PasswordOf(int n) { return 1000 + n * 7; }

// Answers "R2;n;" as an ECR with operators 1..count; any other row or command is refused.
EcrSimulator::CommandHandler OperatorTable(int count) {
  return [count](int, const std::string& block) -> std::optional<std::string> {
    if (block.rfind("R2;", 0) != 0) return std::string("E;");
    const int n = std::atoi(block.c_str() + 3);
    if (n < 1 || n > count) return std::string("E;");
    return "2;" + std::to_string(n) + ";" + NameOf(n) + ";" + std::to_string(PasswordOf(n)) + ";";
  };
}

int Run(int operators) {
  HubRig rig(kSpeed, true, {kEcr}, true);
  rig.sim.SetCommandHandler(OperatorTable(operators));
  // The server polls an ECR only while a client holds one of its SETs, so the clock starts
  // with an idle line: the session's first take is part of what the user waits for.
  TEcrCommonCommands link;
  int read = 0;
  const int64_t startUs = NowUs();
  link.OpenSession("127.0.0.1", rig.port, kEcr, "");
  // The operators page's loop: the first refused row ends it.
  for (int n = 1;; ++n) {
    EcrOperator op;
    try {
      op = link.ReadOperator(n);
    } catch (const EEcrCommandException& e) {
      if (e.Code() != rcEcrError) throw;
      break;
    }
    if (op.Name != NameOf(n) || op.Password != PasswordOf(n)) {
      std::fprintf(stderr, "tool_read_operators: row %d read as \"%s\", %d\n", n, op.Name.c_str(),
                   op.Password);
      return 1;
    }
    ++read;
  }
  link.CloseSession();
  const int64_t endUs = NowUs();
  if (read != operators) {
    std::fprintf(stderr, "tool_read_operators: %d operators read of %d\n", read, operators);
    return 1;
  }

  const LineTrace trace = rig.sim.Trace();
  const uint64_t pollBlockBytes = EcrBlock(rig.sim.Ecr(kEcr)->PollBlock()).size();
  const LineFloor floor = FloorOf(Exchanges(trace, kEcr), pollBlockBytes, kSpeed, startUs, endUs);
  const auto commands = static_cast<double>(floor.commands);
  const double wallMs = static_cast<double>(endUs - startUs) / 1000.0;
  const double ratio = wallMs / floor.Ms();

  std::printf(
      "tool_read_operators: %d operators (+1 refused row) read with Tillprog's link through tillhubd,\n"
      "  one paced ECR at %u baud\n",
      operators, kSpeed);
  std::printf("  measured wall time      %9.1f ms  (session open to close; %.1f rows/s, %.2f ms per row)\n",
              wallMs, (read + 1) * 1000.0 / wallMs, wallMs / (read + 1));
  std::printf("  exchanges on the line   %9llu with a command, %llu empty polls\n",
              static_cast<unsigned long long>(floor.commands),
              static_cast<unsigned long long>(floor.emptyPolls));
  std::printf("  floor: wire time        %9.1f ms  (%llu bytes take..answer, %.1f per row)\n", floor.coreMs,
              static_cast<unsigned long long>(floor.coreBytes),
              static_cast<double>(floor.coreBytes) / commands);
  std::printf(
      "       + discard reads    %9.1f ms  (per row max(%.0f ms, wire of ACK + free frame = %.1f ms))\n",
      floor.tailPathMs, kDiscardReadMs, WireMs(floor.tailBytes, kSpeed) / commands);
  std::printf("       = floor            %9.1f ms  (%.2f ms per row, %.1f rows/s)\n", floor.Ms(),
              floor.Ms() / commands, commands * 1000.0 / floor.Ms());
  std::printf("  measured / floor        %9.3f    target <= 1.15: %s\n", ratio,
              ratio <= 1.15 ? "met" : "MISSED");
  if (floor.commands != static_cast<uint64_t>(read + 1)) {
    std::printf("  WARNING: %llu command exchanges seen on the line for %d reads\n",
                static_cast<unsigned long long>(floor.commands), read + 1);
  }
  std::printf("RESULT ratio=%.3f\n", ratio);
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  return till::bench::BenchMain(argc, argv, "tool_read_operators", "[operators]", 1000, till::bench::Run);
}
