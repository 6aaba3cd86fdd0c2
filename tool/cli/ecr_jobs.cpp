/*
 * Carries out the per-ECR work of the fleet jobs by driving the pages' own read and write actions.
 * EcrPages gives each job a private CliFrameHost and TfmMainLogic seeded from the job context with
 * the job's ECR. A snapshot reads each readable page, saves it as CSV, hashes the saved bytes and
 * records everything in a manifest. A restore checks each snapshot file against its manifest hash
 * before loading it and running write. A push loads one file and writes it, and normalising loads
 * and saves a file through the page. Page failures become result texts; only ECliQuestionRefused
 * passes to the caller, and a stop signal ends the job after the page in flight.
 */
#include "tool/cli/ecr_jobs.h"

#include <ostream>

#include "common/ini_file.h"
#include "common/version.h"
#include "tool/cli/cli_frame_host.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/main_logic.h"
#include "tool/shell/stop_signals.h"

namespace till::prog {
namespace {

// One ECR's pages in a host of their own, as a single page action has them.
class EcrPages {
 public:
  // The host gets no arguments, so an action that opens a file or input box throws ECliUsage,
  // which Run turns into that page's failure text. host_ is declared before logic_, so it already
  // exists when logic_ receives it.
  EcrPages(const EcrJobContext& c, int ecr, bool yes)
      : host_(*c.Err, {}, yes, c.Env->Pictures, c.Style), logic_(host_, c.IniPath) {
    logic_.FindClass = c.Env->FindClass;
    host_.SetLogic(&logic_);
    host_.SetGiveUpAfter(c.GiveUpAfterSeconds);
    logic_.Settings = c.Settings;
    // The run's settings are copied whole and only the ECR number is replaced, so each job leaves
    // the context untouched.
    logic_.Settings.EcrLogNo = ecr;
  }
  TfmMainLogic& Logic() { return logic_; }

  // Runs the page's action; the failure's text, or none when it went through.
  std::optional<std::string> Run(TfrmBaseFrame& frame, const std::string& id) {
    TFrameAction* action = frame.FindAction(id);
    if (!action) return "the page has no " + id + " action";
    // Clears the previous page's error box so that ErrorShown and LastError below describe only
    // this action.
    host_.ForgetError();
    host_.SetActionName(id);
    try {
      action->Execute();
    } catch (const ECliQuestionRefused&) {
      throw;
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    // Checked after the action, so an action a signal cut short counts as failed even if it
    // reported nothing.
    if (const int signal = StopSignalScope::Received()) return "stopped by " + StopSignalName(signal);
    // An error box with an empty text still yields a failure, reported as "failed".
    if (host_.ErrorShown()) return host_.LastError().empty() ? std::string("failed") : host_.LastError();
    return std::nullopt;
  }

 private:
  CliFrameHost host_;
  TfmMainLogic logic_;
};

// Line breaks become spaces, so each failure fits on one line of standard error and in a result.
std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return text;
}

std::string ServerText(const TillprogSettings& s) { return s.ServerIP + ":" + std::to_string(s.ServerPort); }

std::size_t PageIndex(TfmMainLogic& logic, const std::string& page) {
  for (std::size_t i = 0; i < logic.Pages().size(); ++i)
    if (logic.Pages()[i].Class && logic.Pages()[i].Class->CliPage == page) return i;
  // size() is the "not found" value that RestoreEcr compares against.
  return logic.Pages().size();
}

}  // namespace

int ModelIndexOf(const std::string& name) {
  // When FindEcrModel gives 0, the models from 1 to kModelCount are searched by name with
  // SameText, and the first match wins.
  int index = FindEcrModel(name);
  for (int m = 1; index == 0 && m <= kModelCount; ++m)
    if (SameText(EcrModelAt(m).Name, name)) index = m;
  return index;
}

SnapshotManifest SnapshotEcr(const EcrJobContext& c, int ecr, const std::filesystem::path& folder,
                             const std::optional<std::set<std::string>>& onlyPages) {
  std::filesystem::create_directories(folder);
  // Reading only fills the page's table here: its question is answered Yes.
  EcrPages pages(c, ecr, true);
  TfmMainLogic& logic = pages.Logic();
  SnapshotManifest m;
  m.Ecr = ecr;
  m.Model = std::string(logic.Model().Name);
  m.Time = UtcTimeText(std::chrono::system_clock::now());
  m.Program = "tillprog-cli " + VersionNumber();
  m.Server = ServerText(c.Settings);
  try {
    logic.BuildPages();
  } catch (const std::exception& e) {
    // The pages built before the missing class are still read.
    *c.Err << "tillprog-cli: ECR " << ecr << ": " << OneLine(e.what()) << '\n';
  }
  std::optional<std::string> firstError;
  int failedInARow = 0;
  bool readAny = false;
  for (std::size_t i = 0; i < logic.Pages().size(); ++i) {
    TPage& p = logic.Pages()[i];
    // Pages without a class or without a read action are left out of the manifest entirely.
    if (!p.Class || !p.Frame->FindAction("read")) continue;
    const std::string name = p.Class->CliPage;
    if (onlyPages && !onlyPages->count(name)) continue;
    SnapshotPage page;
    page.Page = name;
    // The clock page is recorded as not writable; RestoreEcr also skips it by name.
    page.Writable = p.Frame->FindAction("write") && name != kClockPage;
    // Once two failures with the same text come before any successful read, the remaining pages
    // are recorded as "not tried" with that text. An unreachable ECR failing twice with one
    // message is given up after two pages, while two different messages leave the count at 1.
    // After a stop signal, every remaining page is noted as "not read".
    if (StopSignalScope::Received() || (!readAny && failedInARow >= 2)) {
      page.Error = StopSignalScope::Received()
                       ? "not read: stopped by " + StopSignalName(StopSignalScope::Received())
                       : "not tried: " + *firstError;
      m.Pages.push_back(std::move(page));
      continue;
    }
    if (c.Style != ProgressStyle::Quiet)
      *c.Err << "ECR " << ecr << ": reading " << name << '\n' << std::flush;
    std::optional<std::string> error = pages.Run(*p.Frame, "read");
    if (!error) {
      try {
        page.File = name + ".csv";
        // The hash is taken from the file as written, so a later restore can tell whether the file
        // was edited since.
        const std::string path = (folder / page.File).string();
        logic.SavePage(i, path);
        page.Rows = long(p.Frame->MemTable.RecordCount());
        page.Sha256 = Sha256Hex(CsvTableFormat::ReadFileBytes(path));
        page.Key = p.Frame->MemTable.IndexFieldNames();
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    if (error) {
      // A failed page keeps only its name, writable flag and error, with no file, rows, hash or
      // key, so a partly saved file is never referenced.
      page = SnapshotPage{name, {}, 0, {}, {}, page.Writable, OneLine(*error)};
      *c.Err << "tillprog-cli: ECR " << ecr << " " << name << ": " << *page.Error << '\n';
      if (!firstError || *firstError == *page.Error) ++failedInARow;
      if (!firstError) firstError = page.Error;
    } else {
      readAny = true;
    }
    m.Pages.push_back(std::move(page));
  }
  // The manifest is written even when pages failed, recording why each one was not read.
  WriteManifest(folder, m);
  return m;
}

std::vector<PageResult> RestoreEcr(const EcrJobContext& c, int ecr, const std::filesystem::path& folder,
                                   const SnapshotManifest& manifest) {
  EcrJobContext own = c;
  // The model named in the manifest, when it is known, replaces the run's, so the built pages
  // match the ones snapshotted.
  if (const int model = ModelIndexOf(manifest.Model)) own.Settings.EcrModelIndex = model;
  // Unlike the snapshot, questions here are answered only when --yes was given.
  EcrPages pages(own, ecr, c.Yes);
  TfmMainLogic& logic = pages.Logic();
  std::vector<PageResult> results;
  try {
    logic.BuildPages();
  } catch (const std::exception& e) {
    *c.Err << "tillprog-cli: ECR " << ecr << ": " << OneLine(e.what()) << '\n';
  }
  for (const SnapshotPage& page : manifest.Pages) {
    if (!page.Writable || page.Page == kClockPage) continue;
    PageResult r{ecr, page.Page, 0, {}, false};
    const std::size_t i = PageIndex(logic, page.Page);
    if (page.Error) {
      r.Result = "not in the snapshot: " + *page.Error;
    } else if (StopSignalScope::Received()) {
      r.Result = "not written: stopped by " + StopSignalName(StopSignalScope::Received());
    } else if (i == logic.Pages().size()) {
      r.Result = "the model " + std::string(logic.Model().Name) + " has no such page";
    } else {
      const std::string path = (folder / page.File).string();
      std::string bytes;
      try {
        bytes = CsvTableFormat::ReadFileBytes(path);
      } catch (const std::exception& e) {
        r.Result = OneLine(e.what());
      }
      // Reading the file failed when Result is already set; otherwise a hash that differs from the
      // manifest's refuses the page.
      if (r.Result.empty() && Sha256Hex(bytes) != page.Sha256) {
        r.Result = path +
                   " changed since the snapshot (its SHA-256 is not the manifest's); write it with push if "
                   "the change is meant";
      }
      if (r.Result.empty()) {
        if (c.Style != ProgressStyle::Quiet)
          *c.Err << "ECR " << ecr << ": writing " << page.Page << '\n' << std::flush;
        try {
          logic.LoadPage(i, path);
          r.Rows = long(logic.Pages()[i].Frame->MemTable.RecordCount());
          const auto error = pages.Run(*logic.Pages()[i].Frame, "write");
          r.Ok = !error;
          r.Result = error ? OneLine(*error) : "ok";
        } catch (const ECliQuestionRefused&) {
          throw;
        } catch (const std::exception& e) {
          r.Result = OneLine(e.what());
        }
      }
    }
    if (!r.Ok) r.Rows = 0;
    results.push_back(std::move(r));
  }
  return results;
}

PageResult PushPage(const EcrJobContext& c, int ecr, const std::string& page, const std::string& csvPath) {
  EcrPages pages(c, ecr, c.Yes);
  TfmMainLogic& logic = pages.Logic();
  PageResult r{ecr, page, 0, {}, false};
  // BuildPage builds this one page only, which is why it is index 0 below.
  if (!logic.BuildPage(page)) {
    r.Result = "the model " + std::string(logic.Model().Name) + " has no page \"" + page + "\"";
    return r;
  }
  if (StopSignalScope::Received()) {
    r.Result = "not written: stopped by " + StopSignalName(StopSignalScope::Received());
    return r;
  }
  if (c.Style != ProgressStyle::Quiet) *c.Err << "ECR " << ecr << ": writing " << page << '\n' << std::flush;
  try {
    // A file the page rejects on loading becomes this ECR's result text, and the job goes on.
    logic.LoadPage(0, csvPath);
    const long rows = long(logic.Pages()[0].Frame->MemTable.RecordCount());
    const auto error = pages.Run(*logic.Pages()[0].Frame, "write");
    r.Ok = !error;
    r.Rows = error ? 0 : rows;
    r.Result = error ? OneLine(*error) : "ok";
  } catch (const ECliQuestionRefused&) {
    throw;
  } catch (const std::exception& e) {
    r.Result = OneLine(e.what());
  }
  return r;
}

void NormalisePageFile(const EcrJobContext& c, const std::string& page, const std::string& csvPath,
                       const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // Uses the run's own ECR number, with questions refused, so a page that asks one throws
  // ECliQuestionRefused.
  EcrPages pages(c, c.Settings.EcrLogNo, false);
  TfmMainLogic& logic = pages.Logic();
  // A usage error, because the page name came from the command line.
  if (!logic.BuildPage(page))
    throw ECliUsage("The model " + std::string(logic.Model().Name) + " has no page \"" + page + "\"");
  logic.LoadPage(0, csvPath);
  SnapshotManifest m;
  m.Ecr = c.Settings.EcrLogNo;
  m.Model = std::string(logic.Model().Name);
  SnapshotPage p;
  p.Page = page;
  p.File = page + ".csv";
  const std::string path = (folder / p.File).string();
  logic.SavePage(0, path);
  p.Rows = long(logic.Pages()[0].Frame->MemTable.RecordCount());
  p.Sha256 = Sha256Hex(CsvTableFormat::ReadFileBytes(path));
  p.Key = logic.Pages()[0].Frame->MemTable.IndexFieldNames();
  // Only the ECR, model and this one page are set in the manifest; no time, program or server is
  // recorded.
  p.Writable = true;
  m.Pages.push_back(std::move(p));
  WriteManifest(folder, m);
}

}  // namespace till::prog
