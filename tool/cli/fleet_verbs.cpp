/*
 * Runs the jobs over many ECRs and over the shops of a fleet file. RunFleetVerb parses the options
 * once and sends fleet-password, any run with --fleet, and then snapshot, diff, restore or push to
 * a function of its own. The one-server verbs check their words and --ecr first, build one
 * EcrJobContext from the INI file plus the command line's overrides, and turn "all" into the
 * server's own list. They then loop over the ECRs, ending the loop once the ECR in flight is done
 * if a stop signal has come. Live diffs and dry runs read the ECRs' pages into a ScratchFolder and
 * compare them with DiffSnapshots. A --fleet run starts one child copy of this program per shop,
 * with that shop's server, ECRs and password, and adds up the children's exit statuses.
 */
#include "tool/cli/fleet_verbs.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "tool/cli/ecr_jobs.h"
#include "tool/cli/tillprog_cli.h"
#include "tool/fleet/child_command.h"
#include "tool/fleet/ecr_list.h"
#include "tool/fleet/fleet_file.h"
#include "tool/fleet/fleet_passwords.h"
#include "tool/fleet/shop_runner.h"
#include "tool/fleet/snapshot_diff.h"
#include "tool/link/block_socket.h"
#include "tool/link/server_ecrs.h"
#include "tool/shell/stop_signals.h"

namespace till::prog {
namespace {

// A folder of its own under the system's temporary folder, removed with its contents.
class ScratchFolder {
 public:
  // mkdtemp rewrites the trailing XXXXXX in the buffer in place, so afterwards pattern holds the
  // name of the folder it created; on failure the errno text goes into the exception.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tillprog-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("Cannot create a temporary folder: " + std::string(std::strerror(errno)));
    path_ = pattern;
  }
  // Errors from the removal are caught through the error_code, so the destructor never throws,
  // even while an exception from a job is unwinding.
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Copying is deleted so that two objects can never remove the same folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A missing --ecr is a usage error, and so is a list that does not parse: the list parser's
// exception is rethrown as ECliUsage, which reaches the user with exit status 2.
EcrList CheckedEcrList(const FleetOptions& o) {
  if (o.Ecrs.empty()) throw ECliUsage(o.Verb + " needs --ecr LIST (1-20, 1,3,7) or --fleet FILE");
  try {
    return ParseEcrList(o.Ecrs);
  } catch (const EEcrListError& e) {
    throw ECliUsage(e.what());
  }
}

// The named ECRs, or for "all" those the server's status lists.
std::vector<int> EcrNumbers(const EcrList& list, const EcrJobContext& c) {
  // A list of named ECRs is returned as it is, without contacting the server.
  if (!list.All) return list.Numbers;
  const std::string server = c.Settings.ServerIP + ":" + std::to_string(c.Settings.ServerPort);
  std::optional<std::vector<int>> served;
  try {
    // A failure of the socket becomes a runtime_error rather than a usage error, because the
    // command line itself was valid.
    served = AskServerEcrs(c.Settings.ServerIP, c.Settings.ServerPort);
  } catch (const EBlockSockException& e) {
    throw std::runtime_error("Cannot ask the server at " + server + " for its ECRs: " + e.what());
  }
  // nullopt means the server does not list its ECRs at all. An empty list is a separate case: the
  // server lists its ECRs but serves none. Both are reported as usage errors.
  if (!served)
    throw ECliUsage("the server at " + server + " does not list its ECRs; name them with --ecr 1-20");
  if (served->empty()) throw ECliUsage("the server at " + server + " serves no ECRs");
  return *served;
}

// The order matters: the INI settings are loaded and their warning printed first, then the command
// line's overrides are applied, so the command line wins. Quiet takes precedence over the terminal
// test. Env and Err are stored as pointers, so env and err must outlive the returned context.
EcrJobContext Context(const FleetOptions& o, std::istream& in, std::ostream& err, const CliEnvironment& env) {
  EcrJobContext c;
  c.IniPath = IniPathFor(o.Global, env);
  c.Settings.LoadSettings(c.IniPath);
  if (!c.Settings.Warning.empty()) err << "tillprog-cli: warning: " << c.Settings.Warning << '\n';
  ApplyOverrides(c.Settings, o.Global, in);
  c.Env = &env;
  c.Err = &err;
  c.Style = o.Global.Quiet      ? ProgressStyle::Quiet
            : env.ErrIsTerminal ? ProgressStyle::Redraw
                                : ProgressStyle::Lines;
  c.Yes = o.Global.Yes;
  c.GiveUpAfterSeconds = o.Global.GiveUpAfterSeconds;
  return c;
}

// Returns 0 when no stop signal has come, otherwise 128 plus the signal number, as a shell reports
// it. For SIGINT (2) that is 130.
int StoppedStatus(std::ostream& err) {
  const int signal = StopSignalScope::Received();
  if (signal == 0) return 0;
  err << "tillprog-cli: stopped by " << StopSignalName(signal) << '\n';
  return 128 + signal;
}

// The snapshot folder of ECR n: DIR/ECR<n>, or DIR itself when it is one ECR's folder.
std::filesystem::path EcrFolder(const std::filesystem::path& dir, int ecr) {
  if (std::filesystem::exists(dir / kManifestName)) return dir;
  return dir / ("ECR" + std::to_string(ecr));
}

// Writes each ECR into TO/ECR<n>. For example, ECR 3 with 3 of 40 pages failing prints "ECR 3: 37
// pages read, 3 FAILED". An ECR whose manifest is not Complete counts as failed, and any such ECR
// makes the exit status 1.
int Snapshot(const FleetOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
  if (o.To.empty()) throw ECliUsage("snapshot needs --to DIR");
  if (!o.Words.empty()) throw ECliUsage("snapshot takes no argument \"" + o.Words.front() + "\"");
  const EcrList list = CheckedEcrList(o);
  const EcrJobContext c = Context(o, in, err, env);
  const std::vector<int> ecrs = EcrNumbers(list, c);
  int failedEcrs = 0;
  for (int ecr : ecrs) {
    const SnapshotManifest m =
        SnapshotEcr(c, ecr, std::filesystem::path(o.To) / ("ECR" + std::to_string(ecr)));
    long read = 0, failed = 0;
    // The conditional picks which counter to increment for each page.
    for (const SnapshotPage& p : m.Pages) (p.Error ? failed : read)++;
    out << "ECR " << ecr << ": " << read << " pages read";
    if (failed) out << ", " << failed << " FAILED";
    out << '\n';
    if (!m.Complete()) ++failedEcrs;
    // The ECR in flight is finished first; only the ECRs after it are skipped.
    if (StopSignalScope::Received()) break;
  }
  // A stop takes precedence: its status is returned before the count of failed ECRs is reported.
  if (const int stopped = StoppedStatus(err)) return stopped;
  if (failedEcrs)
    err << "tillprog-cli: " << failedEcrs << " of " << ecrs.size() << " ECRs were not read whole\n";
  return failedEcrs ? 1 : 0;
}

// Reads the ECR's pages the snapshot holds into a scratch folder and compares.
EcrDiff DiffWithLive(const EcrJobContext& base, int ecr, const std::filesystem::path& snapshotFolder,
                     bool writableOnly, const std::filesystem::path& scratch) {
  // An unreadable manifest gives an EcrDiff that carries the error text, so one bad folder does
  // not stop the other ECRs from being compared.
  SnapshotManifest m;
  try {
    m = ReadManifest(snapshotFolder);
  } catch (const std::exception& e) {
    return EcrDiff{ecr, std::string(e.what()), std::nullopt, {}};
  }
  EcrJobContext c = base;
  // When the manifest names a known model, the live read uses that model; this changes only the
  // local copy of the context.
  if (const int model = ModelIndexOf(m.Model)) c.Settings.EcrModelIndex = model;
  std::set<std::string> pages;
  for (const SnapshotPage& p : m.Pages)
    if (!writableOnly || (p.Writable && p.Page != kClockPage)) pages.insert(p.Page);
  const auto live = scratch / ("ECR" + std::to_string(ecr));
  // Only the chosen pages are read from the live ECR, into scratch/ECR<n>.
  SnapshotEcr(c, ecr, live, pages);
  // Pages the restore would not write are left out of the snapshot's side too.
  if (writableOnly) {
    // Builds a trimmed copy of the snapshot holding the same pages. Files of pages recorded with
    // an error are not copied. The copy is then compared with the live read.
    SnapshotManifest only = m;
    only.Pages.clear();
    for (const SnapshotPage& p : m.Pages)
      if (pages.count(p.Page)) only.Pages.push_back(p);
    const auto copy = scratch / ("snapshot-ECR" + std::to_string(ecr));
    std::filesystem::create_directories(copy);
    for (const SnapshotPage& p : only.Pages)
      if (!p.Error) std::filesystem::copy_file(snapshotFolder / p.File, copy / p.File);
    WriteManifest(copy, only);
    // Each side is a single-ECR folder, so the first entry of the result is this ECR. Its number
    // is then set to the real ECR number.
    EcrDiff d = DiffSnapshots(copy, live, "the snapshot", "ECR " + std::to_string(ecr)).Ecrs.front();
    d.Ecr = ecr;
    return d;
  }
  EcrDiff d = DiffSnapshots(snapshotFolder, live, "the snapshot", "ECR " + std::to_string(ecr)).Ecrs.front();
  d.Ecr = ecr;
  return d;
}

// The exit status follows diff(1): 2 for problems, 1 for differences, 0 for equal. Problems take
// precedence over differences.
int PrintDiff(const FleetOptions& o, const SnapshotDiff& diff, std::ostream& out) {
  if (o.Json)
    out << DiffToJson(diff);
  else
    PrintDiffText(out, diff);
  return diff.HasProblems() ? 2 : diff.Equal() ? 0 : 1;
}

int Diff(const FleetOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
         const CliEnvironment& env) {
  // With two words, two snapshot folders on disk are compared and no server is contacted, so --ecr
  // is refused.
  if (o.Words.size() == 2) {
    if (!o.Ecrs.empty())
      throw ECliUsage("diff A B compares two snapshots; --ecr goes with diff DIR --ecr LIST");
    const SnapshotDiff diff = DiffSnapshots(o.Words[0], o.Words[1], o.Words[0], o.Words[1]);
    return PrintDiff(o, diff, out);
  }
  if (o.Words.size() != 1) throw ECliUsage("diff needs two snapshots (diff A B) or one and --ecr LIST");
  const EcrList list = CheckedEcrList(o);
  const EcrJobContext c = Context(o, in, err, env);
  const std::vector<int> ecrs = EcrNumbers(list, c);
  // The scratch folder lives until the function returns, so every ECR's live read shares it and is
  // removed after printing.
  ScratchFolder scratch;
  SnapshotDiff diff;
  for (int ecr : ecrs) {
    // If DIR is itself one ECR's snapshot, EcrFolder returns DIR for every number, so each listed
    // ECR is compared with that same snapshot.
    diff.Ecrs.push_back(DiffWithLive(c, ecr, EcrFolder(o.Words[0], ecr), false, scratch.Path()));
    if (StopSignalScope::Received()) break;
  }
  if (const int stopped = StoppedStatus(err)) return stopped;
  return PrintDiff(o, diff, out);
}

int Restore(const FleetOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
            const CliEnvironment& env) {
  if (o.Words.size() != 1) throw ECliUsage("restore needs one snapshot folder: restore DIR --ecr LIST");
  const EcrList list = CheckedEcrList(o);
  const EcrJobContext c = Context(o, in, err, env);
  const std::filesystem::path dir = o.Words[0];
  // The folder is checked before EcrNumbers, so a mistyped DIR fails without asking the server for
  // "all".
  if (!std::filesystem::is_directory(dir)) throw ECliUsage("No snapshot folder " + dir.string());
  const std::vector<int> ecrs = EcrNumbers(list, c);
  if (o.DryRun) {
    ScratchFolder scratch;
    SnapshotDiff diff;
    for (int ecr : ecrs) diff.Ecrs.push_back(DiffWithLive(c, ecr, EcrFolder(dir, ecr), true, scratch.Path()));
    if (const int stopped = StoppedStatus(err)) return stopped;
    out << "Dry run: nothing was written. A restore would write:\n";
    // In a dry run, the differences are what a restore would write, so only problems give a
    // nonzero status (2).
    return PrintDiff(o, diff, out) == 2 ? 2 : 0;
  }
  std::vector<PageResult> results;
  for (int ecr : ecrs) {
    const auto folder = EcrFolder(dir, ecr);
    SnapshotManifest m;
    try {
      m = ReadManifest(folder);
    } catch (const std::exception& e) {
      // An unreadable manifest is recorded as a result with page "-" and the error text, and the
      // next ECR is tried.
      results.push_back({ecr, "-", 0, e.what(), false});
      continue;
    }
    for (PageResult& r : RestoreEcr(c, ecr, folder, m)) results.push_back(std::move(r));
    if (StopSignalScope::Received()) break;
  }
  PrintPageResults(out, results);
  if (const int stopped = StoppedStatus(err)) return stopped;
  return AllOk(results) ? 0 : 1;
}

// Checks the words, then either writes the page file to every ECR (one PageResult per ECR), or
// with --dry-run compares it with what each ECR holds now.
int Push(const FleetOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
         const CliEnvironment& env) {
  if (o.Words.size() != 1) throw ECliUsage("push needs one PAGE: push PAGE -i FILE.csv --ecr LIST");
  if (o.InputCsv.empty()) throw ECliUsage("push needs the page file: -i FILE.csv");
  const EcrList list = CheckedEcrList(o);
  const EcrJobContext c = Context(o, in, err, env);
  const std::vector<int> ecrs = EcrNumbers(list, c);
  const std::string& page = o.Words[0];
  if (o.DryRun) {
    ScratchFolder scratch;
    const auto file = scratch.Path() / "file";
    // The input CSV is normalised once into scratch/file, and that one file is the "after" side
    // for every ECR.
    NormalisePageFile(c, page, o.InputCsv, file);
    SnapshotDiff diff;
    for (int ecr : ecrs) {
      // What the ECR holds now is the "before", the file the "after".
      const auto live = scratch.Path() / ("ECR" + std::to_string(ecr));
      EcrJobContext own = c;
      SnapshotEcr(own, ecr, live, std::set<std::string>{page});
      EcrDiff d = DiffSnapshots(live, file, "ECR " + std::to_string(ecr), o.InputCsv).Ecrs.front();
      d.Ecr = ecr;
      diff.Ecrs.push_back(std::move(d));
      if (StopSignalScope::Received()) break;
    }
    if (const int stopped = StoppedStatus(err)) return stopped;
    out << "Dry run: nothing was written. A push would write:\n";
    return PrintDiff(o, diff, out) == 2 ? 2 : 0;
  }
  std::vector<PageResult> results;
  for (int ecr : ecrs) {
    results.push_back(PushPage(c, ecr, page, o.InputCsv));
    if (StopSignalScope::Received()) break;
  }
  PrintPageResults(out, results);
  if (const int stopped = StoppedStatus(err)) return stopped;
  return AllOk(results) ? 0 : 1;
}

// Reads exactly one line from standard input and drops a trailing CR, so a CRLF line stores the
// same password as an LF line. A blank line is stored as an empty password; only input with no
// line at all is refused. The confirmation goes to err, so out stays empty.
int FleetPassword(const FleetOptions& o, std::istream& in, std::ostream& err, const CliEnvironment& env) {
  if (o.Words.size() != 1) throw ECliUsage("fleet-password needs one NAME");
  std::string line;
  if (!std::getline(in, line))
    throw ECliUsage("fleet-password reads the password from standard input (one line)");
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string ini = IniPathFor(o.Global, env);
  StoreFleetPassword(ini, o.Words[0], line);
  err << "Password \"" << o.Words[0] << "\" stored protected in " << ini << '\n';
  return 0;
}

// The command line of one shop's copy of the program.
std::vector<std::string> ShopArgs(const FleetOptions& o, const FleetShop& shop, const std::string& iniDir) {
  // The child uses --home set to the folder of the parent's INI, so it reads the same settings. It
  // gets --password-stdin because the parent writes the password and a newline to its standard
  // input. The shop's model takes precedence over the global --model.
  std::vector<std::string> a = {"--home",
                                iniDir,
                                "--server",
                                shop.Server,
                                "--password-stdin",
                                "--give-up-after",
                                std::to_string(o.Global.GiveUpAfterSeconds)};
  const std::string model = shop.Model.empty() ? o.Global.Model : shop.Model;
  if (!model.empty()) a.insert(a.end(), {"--model", model});
  if (o.Global.Yes) a.push_back("--yes");
  a.push_back(o.Verb);
  // Folder arguments get the shop's name appended: --to snaps for shop "north" becomes
  // snaps/north. The page name and the -i file are passed unchanged, so every shop gets the same
  // file.
  const auto in = [&](const std::string& dir) { return (std::filesystem::path(dir) / shop.Name).string(); };
  if (o.Verb == "snapshot") a.insert(a.end(), {"--to", in(o.To)});
  if (o.Verb == "diff") {
    a.push_back(in(o.Words.at(0)));
    if (o.Words.size() == 2) a.push_back(in(o.Words[1]));
    if (o.Json) a.push_back("--json");
  }
  if (o.Verb == "restore") a.push_back(in(o.Words.at(0)));
  if (o.Verb == "push") a.insert(a.end(), {o.Words.at(0), "-i", o.InputCsv});
  if (o.DryRun) a.push_back("--dry-run");
  // A two-folder diff refuses --ecr, so it is the only case where the shop's ECR list is not
  // passed.
  if (!(o.Verb == "diff" && o.Words.size() == 2)) a.insert(a.end(), {"--ecr", shop.Ecrs});
  return a;
}

// Repeats each verb's checks of its words before the fleet file is read, so a bad command line
// fails once instead of once per shop. --ecr, --server and --password-stdin are refused because
// each shop supplies its own.
int Fleet(const FleetOptions& o, std::ostream& out, std::ostream& err, const CliEnvironment& env) {
  if (!o.Ecrs.empty()) throw ECliUsage("--fleet takes each shop's ECRs from the fleet file; leave out --ecr");
  if (!o.Global.Server.empty() || o.Global.PasswordStdin)
    throw ECliUsage("--fleet takes each shop's server and password from the fleet file");
  if (o.Verb == "snapshot" && o.To.empty()) throw ECliUsage("snapshot needs --to DIR");
  if ((o.Verb == "restore" || o.Verb == "push") && o.Words.size() != 1)
    throw ECliUsage(o.Verb == "push" ? "push needs one PAGE" : "restore needs one snapshot folder");
  if (o.Verb == "push" && o.InputCsv.empty()) throw ECliUsage("push needs the page file: -i FILE.csv");
  if (o.Verb == "diff" && (o.Words.empty() || o.Words.size() > 2))
    throw ECliUsage("diff needs one or two snapshots");
  if (env.ProgramPath.empty())
    throw std::runtime_error("This program cannot find itself to run one copy per shop");
  std::vector<FleetShop> shops;
  try {
    shops = ReadFleetFile(o.Fleet);
  } catch (const EFleetFileError& e) {
    throw ECliUsage(e.what());
  }
  const std::string ini = IniPathFor(o.Global, env);
  const std::string iniDir = std::filesystem::path(ini).parent_path().string();
  std::vector<ShopJob> jobs;
  for (const FleetShop& shop : shops) {
    // The shop is captured by value so that each job keeps its own shop. Everything else is
    // captured by reference and must outlive RunShops, which is called within this function. An
    // empty PasswordRef sends an empty password line.
    jobs.push_back({shop.Name, [&, shop](ShopStatus& status) {
                      const std::string password =
                          shop.PasswordRef.empty() ? "" : RevealFleetPassword(ini, shop.PasswordRef);
                      status.Show("connecting to " + shop.Server);
                      const ChildResult r = RunChild(env.ProgramPath, ShopArgs(o, shop, iniDir),
                                                     password + "\n", [&](const std::string& line) {
                                                       if (!line.empty()) status.Show(line);
                                                     });
                      ShopOutcome outcome{r.Status, r.Out, {}};
                      std::istringstream lines(r.Err);
                      for (std::string line; std::getline(lines, line);)
                        if (line.rfind("tillprog-cli: ", 0) == 0) outcome.Problem = line.substr(14);
                      // For diff, status 1 means differences, so the shop is labelled "different"
                      // instead of getting an error text.
                      if (o.Verb == "diff" && r.Status == 1) outcome.Problem = "different";
                      return outcome;
                    }});
  }
  const ProgressStyle style = o.Global.Quiet      ? ProgressStyle::Quiet
                              : env.ErrIsTerminal ? ProgressStyle::Redraw
                                                  : ProgressStyle::Lines;
  const std::vector<ShopOutcome> outcomes = RunShops(jobs, err, style);

  // A status of 128 or more (a stopped child) counts as 2. For example, diff statuses 0, 1 and 130
  // give 2. Diff returns the worst status; the other verbs return 0 or 1.
  int worst = 0;
  if (o.Json && o.Verb == "diff") {
    nlohmann::json all = nlohmann::json::array();
    for (std::size_t i = 0; i < shops.size(); ++i) {
      nlohmann::json shop = {{"shop", shops[i].Name}, {"status", outcomes[i].Status}};
      // With allow_exceptions set to false, output that is not JSON becomes a discarded value
      // instead of throwing. In that case, or with status 2, the shop gets an "error" field.
      const auto parsed = nlohmann::json::parse(outcomes[i].Output, nullptr, false);
      if (!parsed.is_discarded()) shop["diff"] = parsed;
      if (outcomes[i].Status == 2 || parsed.is_discarded()) shop["error"] = outcomes[i].Problem;
      all.push_back(std::move(shop));
    }
    // The replace error handler keeps bytes that are not valid UTF-8 in a child's output from
    // making dump throw.
    out << nlohmann::json({{"shops", std::move(all)}})
               .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    for (std::size_t i = 0; i < shops.size(); ++i) {
      out << "== " << shops[i].Name << " (" << shops[i].Server << ")\n" << outcomes[i].Output;
      if (outcomes[i].Status != 0 && !outcomes[i].Problem.empty()) out << outcomes[i].Problem << '\n';
    }
    out << "\nSHOP  RESULT\n";
  }
  for (std::size_t i = 0; i < shops.size(); ++i) {
    const ShopOutcome& r = outcomes[i];
    // The summary table is printed for every verb except a JSON diff, where out must hold only the
    // JSON document.
    if (!o.Json || o.Verb != "diff")
      out << shops[i].Name << "  "
          << (r.Status == 0                         ? "ok"
              : (o.Verb == "diff" && r.Status == 1) ? "different"
                                                    : "FAILED: " + r.Problem)
          << '\n';
    // Each failure is also reported on err, except a diff that only found differences.
    if (r.Status != 0 && !(o.Verb == "diff" && r.Status == 1))
      err << "tillprog-cli: shop " << shops[i].Name << " failed: " << r.Problem << '\n';
    worst = std::max(worst, r.Status >= 128 ? 2 : r.Status);
  }
  if (o.Verb == "diff") return worst;
  return worst == 0 ? 0 : 1;
}

}  // namespace

// --help prints the verb's usage before any check. fleet-password is tested first and --fleet
// next, so any verb given with --fleet goes to Fleet. Any verb that reaches the last line is run
// as push.
int RunFleetVerb(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliEnvironment& env) {
  const FleetOptions o = ParseFleetOptions(args);
  if (o.Global.Help) {
    PrintFleetUsage(out, o.Verb);
    return 0;
  }
  if (o.Verb == "fleet-password") return FleetPassword(o, in, err, env);
  if (!o.Fleet.empty()) return Fleet(o, out, err, env);
  if (o.Verb == "snapshot") return Snapshot(o, in, out, err, env);
  if (o.Verb == "diff") {
    // Like diff(1): trouble is 2, never mistaken for "different".
    try {
      return Diff(o, in, out, err, env);
    } catch (const ECliUsage&) {
      // Usage errors are rethrown so the caller reports them with status 2. Any other failure
      // becomes 2, or 128 plus the signal after a stop.
      throw;
    } catch (const std::exception& e) {
      err << "tillprog-cli: " << e.what() << '\n';
      return StopSignalScope::Received() ? 128 + StopSignalScope::Received() : 2;
    }
  }
  if (o.Verb == "restore") return Restore(o, in, out, err, env);
  return Push(o, in, out, err, env);
}

}  // namespace till::prog
