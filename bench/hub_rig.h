#pragma once
// The whole server on a simulated line, for the benchmarks: an EcrSimulator on a
// pseudo-terminal in this process and tillhubd as a child process on the other end, with a
// temporary home and a free TCP port on loopback.
#include <signal.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/ecr_simulator.h"
#include "support/child_process.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::bench {
using namespace till::sim;

// tillhubd is built beside the benchmarks: <build>/bench/x and <build>/bin/tillhubd.
inline void FindServerProgram() {
  if (std::getenv("TILL_BIN_DIR")) return;
  const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
  setenv("TILL_BIN_DIR", bin.c_str(), 0);
}

// The main of a benchmark: its one argument, a positive number (fallback without one), goes to
// run, which returns the exit status; an argument that is no positive number is a usage error
// (2), an exception ends it with its text (1).
template <typename Number, typename Run>
int BenchMain(int argc, char** argv, const char* name, const char* usage, Number fallback, Run run) {
  const Number value = argc > 1 ? static_cast<Number>(std::atof(argv[1])) : fallback;
  if (value <= 0) {
    std::fprintf(stderr, "usage: %s %s\n", name, usage);
    return 2;
  }
  try {
    FindServerProgram();
    return run(value);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

// ECRs 1 to count.
inline std::vector<int> EcrsUpTo(int count) {
  std::vector<int> ecrs;
  for (int n = 1; n <= count; ++n) ecrs.push_back(n);
  return ecrs;
}

class HubRig {
 public:
  // The ECRs are added (serial numbers 10000000 + n) and the simulator started; then the
  // server is started on its line and waited for, with the INI text given where there is one.
  HubRig(uint32_t speed, bool pace, const std::vector<int>& ecrs, bool byteLog, const std::string& ini = {}) {
    sim.SetSpeed(speed);
    sim.SetPace(pace);
    sim.SetByteLog(byteLog);
    // It stands for ECRs, which no load on the PC slows down: a paced answer that stalls
    // mid-block on a busy machine would be a byte time-out the server is not to blame for.
    sim.SetRealTime(true);
    sim.OpenPty((home / "line").string());
    for (int n : ecrs) sim.AddEcr(n, SerialOf(n));
    sim.Start();

    if (!ini.empty()) {
      std::ofstream((home / "tillhubd.INI").string()) << ini;
    }
    FindServerProgram();
    port = test::FreeTcpPort();
    hub = std::make_unique<test::ChildProcess>(
        "tillhubd",
        std::vector<std::string>{"--home", home.path().string(), "--device", (home / "line").string(),
                                 "--speed", std::to_string(speed), "--tcp-port", std::to_string(port)});
    if (!hub->WaitForLine("started on", 10000)) {
      throw std::runtime_error("tillhubd did not start:\n" + hub->Output());
    }
  }
  ~HubRig() {
    hub->Stop(SIGTERM);  // first, so its free frame still finds the simulator
    sim.Stop();
  }
  HubRig(const HubRig&) = delete;
  HubRig& operator=(const HubRig&) = delete;

  static int32_t SerialOf(int ecrNo) { return 10000000 + ecrNo; }

  std::unique_ptr<test::HubClient> Client() const { return std::make_unique<test::HubClient>(port); }

  test::TempDir home;
  EcrSimulator sim;
  uint16_t port = 0;
  std::unique_ptr<test::ChildProcess> hub;
};

}  // namespace till::bench
