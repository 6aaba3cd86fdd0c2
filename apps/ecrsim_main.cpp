// ecrsim: a simulated ECR line on a pseudo-terminal (or a real tty) for the server to poll.
#include <signal.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ecr_simulator.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: ecrsim [--ecrs 1,2,5] [--speed 4800] [--pace] [--link PATH] [--device TTY]\n"
    "              [--silent N,...] [--help]\n"
    "  --ecrs LIST    logical numbers of the ECRs to play (default 1); ECR n has serial 1000+n\n"
    "  --speed BAUD   line speed (default 4800)\n"
    "  --pace         send and hear every byte only after its wire time at the speed\n"
    "  --link PATH    keep a symlink at PATH pointing at the pseudo-terminal\n"
    "  --device TTY   use a real tty instead of a pseudo-terminal\n"
    "  --silent LIST  ECRs that answer nothing\n"
    "  --help         this text\n"
    "Prints \"ecrsim: line on PATH\", then runs until SIGTERM or SIGINT.\n"
    "Every command block is answered with \"E;\".\n";

struct Options {
  std::vector<int> ecrs{1};
  std::vector<int> silent;
  uint32_t speed = 4800;
  bool pace = false;
  std::string link;
  std::string device;
};

int ParseNumber(const std::string& text, int low, int high) {
  std::size_t used = 0;
  const int value = std::stoi(text, &used);
  if (used != text.size() || value < low || value > high) {
    throw std::invalid_argument("bad number: " + text);
  }
  return value;
}

std::vector<int> ParseList(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) numbers.push_back(ParseNumber(item, 1, 99));
  return numbers;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
      return argv[++i];
    };
    if (arg == "--ecrs") {
      options.ecrs = ParseList(value());
    } else if (arg == "--silent") {
      options.silent = ParseList(value());
    } else if (arg == "--speed") {
      options.speed = static_cast<uint32_t>(ParseNumber(value(), 50, 4000000));
    } else if (arg == "--pace") {
      options.pace = true;
    } else if (arg == "--link") {
      options.link = value();
    } else if (arg == "--device") {
      options.device = value();
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "ecrsim: " << e.what() << "\n" << kUsage;
    return 2;
  }

  // The signals are taken by sigwait below; the simulator's thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    till::EcrSimulator sim;
    sim.SetSpeed(options.speed);
    sim.SetPace(options.pace);
    for (const int ecrNo : options.ecrs) sim.AddEcr(ecrNo, 1000 + ecrNo);
    for (const int ecrNo : options.silent) {
      if (!sim.Plays(ecrNo)) sim.AddEcr(ecrNo, 1000 + ecrNo);
      sim.SetSilent(ecrNo, true);
    }
    if (options.device.empty()) {
      sim.OpenPty(options.link);
    } else {
      sim.OpenDevice(options.device);
    }
    sim.Start();
    std::cout << "ecrsim: line on " << sim.LinePath() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    sim.Stop();
  } catch (const std::exception& e) {
    std::cerr << "ecrsim: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
