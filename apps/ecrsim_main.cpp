// ecrsim: a simulated ECR line on a pseudo-terminal (or a real tty) for the server to poll.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/ecr_model_layout.h"
#include "sim/ecr_simulator.h"
#include "sim/ecr_tables.h"
#include "sim/offline_runner.h"
#include "sim/shop.h"

namespace {

// One help text serves both modes; it is printed by --help and after every command-line error,
// which then ends with status 2.
constexpr std::string_view kUsage =
    "Usage: ecrsim [--ecrs 1,2,5] [--speed 4800] [--pace] [--link PATH] [--device TTY]\n"
    "              [--silent N,...] [--shop] [--shop-interval MS] [--seed N]\n"
    "              [--online ECR:TEXT]... [--model NAME] [--tables FILE] [--help]\n"
    "  --ecrs LIST    logical numbers of the ECRs to play (default 1); ECR n has serial 1000+n\n"
    "  --speed BAUD   line speed (default 4800)\n"
    "  --pace         send and hear every byte only after its wire time at the speed\n"
    "  --link PATH    keep a symlink at PATH pointing at the pseudo-terminal\n"
    "  --device TTY   use a real tty instead of a pseudo-terminal\n"
    "  --silent LIST  ECRs that answer nothing\n"
    "  --shop         the ECRs of --ecrs sell: each sends its next OnLine message (items,\n"
    "                 payments, receipt ends, questions) once the one before was taken\n"
    "                 and, for a question, answered or given up after 7000 ms; a message\n"
    "                 the server does not take (nobody holds its SET) is given up after\n"
    "                 7000 ms\n"
    "  --shop-interval MS\n"
    "                 time between one message and the next of an ECR, randomly between\n"
    "                 half and one and a half times MS (default 1500)\n"
    "  --seed N       start of the shop's randomness (default 1); the same seed gives the\n"
    "                 same messages\n"
    "  --online ECR:TEXT\n"
    "                 queue the OnLine block TEXT (\"serial;exec mark;type;data...;\") for\n"
    "                 ECR at start; may be given more than once, sent in that order;\n"
    "                 the server reads the type right only after a serial of 5 or more\n"
    "                 characters\n"
    "  --model NAME   the ECR model every ECR plays unless the tables file says\n"
    "                 otherwise: a name or number of the model list (default KL-200):\n"
    "                 1 VX-25RS, 2 VX-25RS-04, 3 VX-200WS, 4 VX-2000RS, 5 VX-200W04,\n"
    "                 6 ORNA 418-07, 7 VX-2000R, 8 VX-20, 9 VX-25, 10 VX-25R,\n"
    "                 11 VX-25R-04, 12 VX-25F-04, 13 KL-20-04, 14 KL-20G-04,\n"
    "                 15 VX-25N-04, 16 VX-25NE-04, 17 KL-200, 18 KL-20H, 19 KL-200 Extra\n"
    "  --tables FILE  load the ECRs' tables from FILE at start when it exists, save them\n"
    "                 to it at exit; one record a line (# starts a comment):\n"
    "                   ecr N MODEL          the records below are ECR N's, of MODEL\n"
    "                   row T R F1;F2;...;   row R of table T\n"
    "                   item K F1;F2;...;    item line K, or database item with PLU K\n"
    "                   sales K QTY TOTAL    what the item on K has sold\n"
    "                   operator N R TOTAL   receipts and total of operator N\n"
    "                   clock S              the ECR's clock is S seconds ahead\n"
    "  --help         this text\n"
    "Prints \"ecrsim: line on PATH\", then runs until SIGTERM or SIGINT.\n"
    "Command blocks work on the ECR's tables (items, operators, departments, header lines,\n"
    "payments, discounts, date and time, logo, configuration, registers and reports);\n"
    "a row or table the model does not have is answered with \"E;\".\n"
    "\n"
    "Usage: ecrsim offline --set DIR --serial N [--model NAME] [--tables FILE]\n"
    "  The ECR with serial number N executes the command sets for it in DIR\n"
    "  (CMD_PRG_nnnnnn.CMD, CMD_nnnnnn.CMD, CMD_RPT_nnnnnn.CMD, in that order), writes the\n"
    "  response files and the RSP file there, prints what it did and exits; --model and\n"
    "  --tables as above (the tables are saved back when FILE is given).\n";

// "ecrsim offline ...": one offline ECR executes its command sets and exits.
int RunOffline(int argc, char** argv) {
  std::string set;
  std::string model = "KL-200";
  std::string tablesFile;
  // serial stays -1 until --serial is read, which is how the check after the loop tells that it
  // was not given; the model defaults to KL-200 as in the online mode.
  long serial = -1;
  try {
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      // Every offline option takes a value, so an option in last place fails here before its name
      // is checked: "offline --set" reports "missing value after --set".
      if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
      const std::string value = argv[++i];
      if (arg == "--set") {
        set = value;
      } else if (arg == "--serial") {
        std::size_t used = 0;
        // std::stol throws on text without leading digits, and used catches trailing text, so
        // "12x" is refused; the limit 999999 keeps the serial within six digits.
        serial = std::stol(value, &used);
        if (used != value.size() || serial < 0 || serial > 999999)
          throw std::invalid_argument("bad serial " + value);
      } else if (arg == "--model") {
        model = value;
        // The model is checked here so that the later dereference of FindModelLayout's result,
        // when the table store is built, always has a layout.
        if (!till::sim::FindModelLayout(model)) throw std::invalid_argument("unknown model " + model);
      } else if (arg == "--tables") {
        tablesFile = value;
      } else {
        throw std::invalid_argument("unknown option " + arg);
      }
    }
    // Checked after the loop, so the options may come in any order; --model and --tables stay
    // optional.
    if (set.empty() || serial < 0) throw std::invalid_argument("offline needs --set DIR and --serial N");
  } catch (const std::exception& e) {
    std::cerr << "ecrsim: " << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    till::sim::EcrTableStore tables(*till::sim::FindModelLayout(model));
    // A tables file that does not exist yet is no error: the store starts from the model's layout
    // alone, and Save below creates the file.
    if (!tablesFile.empty() && std::filesystem::exists(tablesFile)) tables.Load(tablesFile);
    // The serial is at most 999999 here, so the narrowing to int32_t keeps its value.
    till::sim::OfflineRunner runner(tables, static_cast<int32_t>(serial));
    const till::sim::OfflineRunResult result = runner.Run(set);
    for (const auto& f : result.cmdFiles) std::cout << "ecrsim: executed " << f << "\n";
    for (const auto& f : result.responseFiles) std::cout << "ecrsim: response " << f << "\n";
    for (const auto& f : result.rspFiles) std::cout << "ecrsim: result file " << f << "\n";
    for (const auto& t : result.displayed) std::cout << "ecrsim: display " << t << "\n";
    for (const auto& e : result.errors) std::cout << "ecrsim: cannot execute " << e << "\n";
    if (result.stopped) std::cout << "ecrsim: stopped\n";
    // Saved even when the run stopped or commands failed, since those come back in the result
    // rather than as exceptions; an exception skips the save.
    if (!tablesFile.empty()) tables.Save(tablesFile);
  } catch (const std::exception& e) {
    std::cerr << "ecrsim: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

// Settings of the online mode, filled by ParseOptions; the defaults are the ones the usage text
// names, with ECR 1 played when --ecrs is absent.
struct Options {
  std::vector<int> ecrs{1};
  std::vector<int> silent;
  uint32_t speed = 4800;
  bool pace = false;
  std::string link;
  std::string device;
  bool shop = false;
  int shopIntervalMs = 1500;
  uint32_t seed = 1;
  std::vector<std::pair<int, std::string>> online;
  std::string model = "KL-200";
  std::string tables;
};

// std::stoi throws std::invalid_argument or std::out_of_range on text it cannot read, and used
// catches trailing text, so "5x" fails; "0" with low 1 fails the range check.
int ParseNumber(const std::string& text, int low, int high) {
  std::size_t used = 0;
  const int value = std::stoi(text, &used);
  if (used != text.size() || value < low || value > high) {
    throw std::invalid_argument("bad number: " + text);
  }
  return value;
}

// Splits at commas, each piece 1 to 99: "1,2,5" gives {1, 2, 5}. An empty piece, as in "1,,2",
// reaches stoi as empty text and throws. Empty text gives an empty list, and duplicates are kept.
std::vector<int> ParseList(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) numbers.push_back(ParseNumber(item, 1, 99));
  return numbers;
}

// Arguments are read left to right, and a repeated option overwrites the earlier value, except
// --online, which appends. The value lambda moves i past the value it takes.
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
    } else if (arg == "--shop") {
      options.shop = true;
    } else if (arg == "--shop-interval") {
      options.shopIntervalMs = ParseNumber(value(), 1, 3600000);
    } else if (arg == "--seed") {
      options.seed = static_cast<uint32_t>(ParseNumber(value(), 0, 2147483647));
    } else if (arg == "--online") {
      const std::string item = value();
      const std::size_t colon = item.find(':');
      // The ECR number is what precedes the first colon, so the text may itself contain colons:
      // "3:1003;1;..." queues for ECR 3. ":x" fails in ParseNumber, and "3:" fails here.
      if (colon == std::string::npos || colon + 1 == item.size()) {
        throw std::invalid_argument("--online needs ECR:TEXT, got " + item);
      }
      options.online.emplace_back(ParseNumber(item.substr(0, colon), 1, 99), item.substr(colon + 1));
    } else if (arg == "--model") {
      options.model = value();
      // Checked here for the same reason as in RunOffline: the table store later dereferences the
      // layout found for this name.
      if (!till::sim::FindModelLayout(options.model))
        throw std::invalid_argument("unknown model " + options.model);
    } else if (arg == "--tables") {
      options.tables = value();
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  return options;
}

}  // namespace

// --help anywhere wins over every other argument, even a bad one, because it is looked for before
// any parsing. The offline mode has its own parser, since its options differ.
int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "offline") {
    for (int i = 2; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--help") {
        std::cout << kUsage;
        return 0;
      }
    }
    return RunOffline(argc, argv);
  }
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
    till::sim::EcrTableStore tables(*till::sim::FindModelLayout(options.model));
    if (!options.tables.empty() && std::filesystem::exists(options.tables)) tables.Load(options.tables);
    till::sim::EcrSimulator sim;
    sim.SetCommandHandler(tables.Handler());
    sim.SetSpeed(options.speed);
    sim.SetPace(options.pace);
    // ECR n always gets serial 1000+n: --ecrs 1,2,5 plays serials 1001, 1002 and 1005.
    for (const int ecrNo : options.ecrs) sim.AddEcr(ecrNo, 1000 + ecrNo);
    for (const int ecrNo : options.silent) {
      // A silent ECR that is not in --ecrs is still added, by the same serial rule. Plays keeps
      // one that is already played from being added a second time.
      if (!sim.Plays(ecrNo)) sim.AddEcr(ecrNo, 1000 + ecrNo);
      sim.SetSilent(ecrNo, true);
    }
    for (const auto& [ecrNo, text] : options.online) {
      if (!sim.Plays(ecrNo)) sim.AddEcr(ecrNo, 1000 + ecrNo);
      // Queued in command-line order and before the line is opened, so these are the first OnLine
      // messages of each ECR.
      sim.QueueOnLine(ecrNo, text);
    }
    till::sim::Shop::Options shopOptions;
    shopOptions.interval = std::chrono::milliseconds(options.shopIntervalMs);
    shopOptions.seed = options.seed;
    // The shop is built in every case, and Stop below is called unconditionally. Only ECRs listed
    // in --ecrs are added to it, not those brought in by --silent or --online alone.
    till::sim::Shop shop(sim, shopOptions);
    if (options.shop) {
      for (const int ecrNo : options.ecrs) shop.AddEcr(ecrNo);
    }
    // Without --device a pseudo-terminal is opened, and --link, when given, names a symlink to it.
    // With --device, --link is not used.
    if (options.device.empty()) {
      sim.OpenPty(options.link);
    } else {
      sim.OpenDevice(options.device);
    }
    sim.Start();
    // The shop starts after the simulator and is stopped before it, below.
    if (options.shop) shop.Start();
    // std::endl flushes, so a script reading this line through a pipe sees the path as soon as the
    // line is open and served.
    std::cout << "ecrsim: line on " << sim.LinePath() << std::endl;

    int signal = 0;
    // Blocks until SIGTERM or SIGINT arrives; which of the two came is not used.
    sigwait(&stopSignals, &signal);
    shop.Stop();
    sim.Stop();
    // The tables are saved only after the simulator has been stopped.
    if (!options.tables.empty()) tables.Save(options.tables);
  } catch (const std::exception& e) {
    std::cerr << "ecrsim: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
