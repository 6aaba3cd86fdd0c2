/*
 * Entry point of tillprog-cli. It registers the pages, holds a StopSignalScope for the whole run,
 * and sends the words either to the fleet verbs, to the offline verbs, or to --version, usage,
 * models or one page's action. RunPage builds the page through TfmMainLogic and CliFrameHost,
 * loads the settings and applies the overrides, optionally loads -i, runs one action, and writes
 * the table to -o or standard output. ECliUsage ends with 2, other exceptions with 1, and a stop
 * with 128 plus the signal.
 */
#include "tool/cli/tillprog_cli.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <ostream>

#include "common/code_tables.h"
#include "common/ini_file.h"
#include "common/log_file.h"
#include "common/version.h"
#include "tool/cli/action_aliases.h"
#include "tool/cli/cli_help.h"
#include "tool/cli/cli_options.h"
#include "tool/cli/fleet_verbs.h"
#include "tool/cli/model_listing.h"
#include "tool/cli/offline_dispatch.h"
#include "tool/pages/page_catalog.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/main_logic.h"
#include "tool/shell/stop_signals.h"

namespace till::prog {
namespace {

// The texts of the system use CR LF inside messages; a terminal wants LF.
std::string TerminalText(std::string text) {
  // Every CR is removed, not only those followed by LF.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

// --home takes precedence over the program's folder: --home /srv/a gives /srv/a/tillprog.INI.
std::string IniPathFor(const CliOptions& o, const CliEnvironment& env) {
  const std::filesystem::path dir = std::filesystem::path(o.Home.empty() ? env.ProgramDir : o.Home);
  return (dir / "tillprog.INI").string();
}

// The run's own --model, --ecr, --server and password: this run only, never saved.
void ApplyOverrides(TillprogSettings& s, const CliOptions& o, std::istream& in) {
  if (!o.Model.empty()) {
    int index = FindEcrModel(o.Model);
    // When FindEcrModel returns 0, the models are tried by name through SameText and by their
    // 1-based number, so "3" picks model 3.
    for (int m = 1; index == 0 && m <= kModelCount; ++m)
      if (SameText(EcrModelAt(m).Name, o.Model) || o.Model == std::to_string(m)) index = m;
    if (index == 0) throw ECliUsage("Unknown model \"" + o.Model + "\" (see `tillprog-cli models`)");
    s.EcrModelIndex = index;
  }
  if (!o.Ecr.empty()) {
    const auto ecr = TfmMainLogic::ParseEcrLogNo(o.Ecr);
    if (!ecr) throw ECliUsage(TerminalText(TfmMainLogic::kEcrLogNoError));
    s.EcrLogNo = *ecr;
  }
  if (!o.Server.empty()) {
    const ServerAddress address = ParseServerAddress(o.Server);
    s.ServerIP = address.Host;
    // The INI port is kept when the address names no port.
    if (address.Port) s.ServerPort = *address.Port;
  }
  if (o.PasswordStdin) {
    std::string line;
    // If standard input is empty, line stays empty and the server password becomes an empty
    // string.
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    s.ServerPassword = line;
  }
}

namespace {

// Ids that start with read, load or report, and the id "show", print the table when no -o is
// given; "read-selected", for example, matches.
bool WritesTableByDefault(const std::string& id) {
  for (const char* prefix : {"read", "load", "report"})
    if (id.rfind(prefix, 0) == 0) return true;
  return id == "show";
}

void SelectRows(MemTable& table, const std::string& rowList) {
  table.ClearSelection();
  for (std::size_t row : ParseRowList(rowList)) {
    // Rows are numbered from 1 and checked against RecordCount before row - 1 is used to fetch a
    // bookmark.
    if (row > table.RecordCount())
      throw ECliUsage("Row " + std::to_string(row) + " is not in the table (it has " +
                      std::to_string(table.RecordCount()) + " rows; load them with -i)");
    table.SelectRow(table.BookmarkAt(row - 1));
  }
}

// The page's action the command names (or its alias): with --rows the "-selected" form of a
// plain action.
TFrameAction& ChooseAction(TfrmBaseFrame& frame, const CliOptions& o) {
  std::string id = ResolveActionName(frame, o.Action, !o.Rows.empty());
  if (!o.Rows.empty()) {
    const TFrameAction* plain = frame.FindAction(id);
    // With --rows, an action that does not use the selection is swapped for its "-selected" form,
    // so "write" becomes "write-selected" when the page has one. If the page has only the plain
    // action, that is an error; if it has neither, the unknown-action error below lists the page's
    // actions.
    if (!plain || !plain->UsesSelection) {
      if (frame.FindAction(id + "-selected"))
        id += "-selected";
      else if (plain)
        throw ECliUsage(id + " of page " + o.Page + " works on the whole table; --rows does not apply");
    }
  }
  TFrameAction* action = frame.FindAction(id);
  if (!action) {
    std::string known;
    for (const TFrameAction& a : frame.Actions()) known += " " + a.Id;
    for (const auto& alias : PageAliases(frame)) known += " " + alias.first;
    throw ECliUsage("Page " + o.Page + " has no action \"" + o.Action + "\". Actions:" + known +
                    " clear show");
  }
  // An action that works on a selection needs --rows.
  if (action->UsesSelection && o.Rows.empty()) throw ECliUsage(id + " works on the rows given with --rows");
  return *action;
}

// The position of the first word that is not an option or an option's value.
std::size_t FirstWord(const std::vector<std::string>& args) {
  // Options that take a value skip that value too: for "--home /x snapshot", 2 is returned. An
  // empty word counts as a word.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--home" || a == "--model" || a == "--ecr" || a == "--server" || a == "-i" || a == "-o" ||
        a == "--rows" || a == "--give-up-after") {
      ++i;
      continue;
    }
    if (a.empty() || a[0] != '-') return i;
  }
  return args.size();
}

// A run stopped by a signal or failed: says how far it got; the -o file stays as it was, and
// the rows a reading action got so far go beside it.
int EndUnfinished(const CliOptions& o, TfrmBaseFrame& frame, TfmMainLogic& logic, const CliFrameHost& host,
                  std::ostream& err) {
  // After a stop, the host's record of how far the run got is reported. A pending edit is
  // cancelled before the partial rows are saved to OUT.partial, so -o itself is never touched.
  const int signal = StopSignalScope::Received();
  if (signal != 0) {
    TRunStop stop = host.RunStop().value_or(TRunStop{});
    stop.Signal = signal;
    err << "tillprog-cli: stopped by " << StopSignalName(signal) << ": " << StopReport(stop) << '\n';
  }
  if (!o.OutputCsv.empty()) {
    MemTable& table = frame.MemTable;
    if (WritesTableByDefault(o.Action) && table.RecordCount() > 0) {
      if (table.State() != TableState::Browse) table.Cancel();
      const std::string partial = o.OutputCsv + ".partial";
      logic.SavePage(0, partial);
      err << "tillprog-cli: " << o.OutputCsv << " was left as it was; the " << table.RecordCount()
          << " rows got so far are in " << partial << '\n';
    } else {
      err << "tillprog-cli: " << o.OutputCsv << " was left as it was\n";
    }
  }
  return signal != 0 ? 128 + signal : 1;
}

int RunPage(const CliOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
            const CliEnvironment& env) {
  const auto& pages = CliPageNames();
  bool known = std::find(pages.begin(), pages.end(), o.Page) != pages.end();
  // A page name is accepted if it is in CliPageNames or is the CliPage of any registered class.
  for (const TFrameClass* c : FrameClasses()) known = known || c->CliPage == o.Page;
  if (!known) throw ECliUsage("Unknown page \"" + o.Page + "\" (see --help)");

  const ProgressStyle style = o.Quiet             ? ProgressStyle::Quiet
                              : env.ErrIsTerminal ? ProgressStyle::Redraw
                                                  : ProgressStyle::Lines;
  // The settings and overrides are loaded before Model and BuildPage, so --model decides which
  // pages exist.
  CliFrameHost host(err, o.Args, o.Yes, env.Pictures, style);
  host.SetGiveUpAfter(o.GiveUpAfterSeconds);
  TfmMainLogic logic(host, IniPathFor(o, env));
  logic.FindClass = env.FindClass;
  host.SetLogic(&logic);
  logic.LoadSettings();
  if (!logic.Settings.Warning.empty()) err << "tillprog-cli: warning: " << logic.Settings.Warning << '\n';
  ApplyOverrides(logic.Settings, o, in);
  const TEcrModel& model = logic.Model();
  // On failure, the frames of this model that the build has no class for are listed, and the
  // status is 1.
  if (!logic.BuildPage(o.Page)) {
    std::string missing;
    for (int i = 0; i < model.FrameCount; ++i) {
      const auto name = model.Frames[std::size_t(i)];
      if (!env.FindClass(name)) missing += " " + std::string(name);
    }
    err << "tillprog-cli: The model " << model.Name << " has no page \"" << o.Page << "\"";
    if (!missing.empty()) err << " (pages of this model missing in this build:" << missing << ")";
    err << '\n';
    return 1;
  }
  // BuildPage built one page, so it is the first one.
  TfrmBaseFrame& frame = *logic.Pages().front().Frame;
  if (o.Help) {
    PrintPageHelp(out, o.Page, frame);
    return 0;
  }
  if (o.Action.empty())
    throw ECliUsage("Page " + o.Page + " needs an ACTION (see tillprog-cli " + o.Page + " --help)");
  host.SetActionName(o.Action);

  // -i is loaded before the action, so --rows selects among the loaded rows; "clear" then replaces
  // them with an empty page.
  if (!o.InputCsv.empty()) logic.LoadPage(0, o.InputCsv);
  if (!o.Rows.empty() && (o.Action == "clear" || o.Action == "show"))
    throw ECliUsage(o.Action + " works on the whole table; --rows does not apply");
  if (o.Action == "clear") {
    logic.NewPage(0);
  } else if (o.Action != "show") {
    TFrameAction& action = ChooseAction(frame, o);
    host.SetActionName(action.Id);
    if (!o.Rows.empty()) SelectRows(frame.MemTable, o.Rows);
    action.Execute();
  }
  // After a stop or an error shown by the host, -o is left as it was and only EndUnfinished's
  // report follows.
  if (StopSignalScope::Received() != 0 || host.ErrorShown()) return EndUnfinished(o, frame, logic, host, err);
  for (const std::string& unused : host.UnusedArgs())
    err << "tillprog-cli: argument \"" << unused << "\" was not used by " << o.Action << '\n';

  if (!o.OutputCsv.empty()) {
    logic.SavePage(0, o.OutputCsv);
  } else if (WritesTableByDefault(o.Action)) {
    MemTable& table = frame.MemTable;
    // A pending edit is posted before writing. The settings' code table chooses the encoding, with
    // CP1251 when it names none.
    if (table.State() != TableState::Browse) table.Post();
    const char* codePage = CodeTablePcCodePage(logic.Settings.CodeTableIndex);
    out << CsvTableFormat(codePage ? codePage : "CP1251").SaveToText(table) << std::flush;
  }
  return 0;
}

}  // namespace

int RunTillprogCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const CliEnvironment& env) {
  RegisterAllPages();
  // SIGINT and SIGTERM stop the work after the row in flight, for the whole run.
  const StopSignalScope stopSignals;
  try {
    // An offline verb takes its own options: the global ones stop at the verb.
    const std::size_t verb = FirstWord(args);
    // Fleet verbs get the whole command line, since their parser accepts options on both sides of
    // the verb.
    if (verb < args.size() && IsFleetVerb(args[verb])) return RunFleetVerb(args, in, out, err, env);
    if (verb < args.size() && IsOfflineVerb(args[verb])) {
      // Only the words before the offline verb are parsed as global options.
      const CliOptions o = ParseCliOptions({args.begin(), args.begin() + std::ptrdiff_t(verb)});
      TillprogSettings settings;
      settings.LoadSettings(IniPathFor(o, env));
      if (!settings.Warning.empty()) err << "tillprog-cli: warning: " << settings.Warning << '\n';
      ApplyOverrides(settings, o, in);
      const int status =
          RunOfflineVerb({args.begin() + std::ptrdiff_t(verb), args.end()}, settings, out, err);
      if (const int signal = StopSignalScope::Received()) {
        // A file transfer is not broken off half-way: the stop takes effect once it has ended.
        err << "tillprog-cli: stopped by " << StopSignalName(signal) << " after the transfer in flight\n";
        return 128 + signal;
      }
      return status;
    }
    const CliOptions o = ParseCliOptions(args);
    if (o.Version) {
      out << "tillprog-cli " << VersionNumber() << '\n';
      return 0;
    }
    if (o.Page.empty()) {
      // With no page, --help prints the usage to out with status 0; otherwise the usage goes to
      // err with status 2.
      PrintUsage(o.Help ? out : err);
      return o.Help ? 0 : 2;
    }
    if (o.Page == "models") {
      if (o.Help) {
        out << "Usage: tillprog-cli models\nLists the ECR models and their pages in page order.\n";
        return 0;
      }
      ListModels(out, env.FindClass);
      return 0;
    }
    return RunPage(o, in, out, err, env);
  } catch (const ECliUsage& e) {
    err << "tillprog-cli: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    err << "tillprog-cli: " << TerminalText(e.what()) << '\n';
    const int signal = StopSignalScope::Received();
    return signal != 0 ? 128 + signal : 1;
  }
}

}  // namespace till::prog
