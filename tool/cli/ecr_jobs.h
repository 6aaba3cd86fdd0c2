#pragma once
// The work of the jobs over many ECRs on one ECR, through the same pages, host and page files as
// a single page action: read every readable page into a snapshot folder, write a snapshot's
// pages back, write one page file.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tool/cli/tillprog_cli.h"
#include "tool/fleet/page_results.h"
#include "tool/fleet/snapshot_manifest.h"
#include "tool/shell/progress_line.h"
#include "tool/shell/tillprog_settings.h"

namespace till::prog {

struct EcrJobContext {
  TillprogSettings Settings;  // the run's, with its overrides; the ECR and model are set per job
  std::string IniPath;
  const CliEnvironment* Env = nullptr;
  std::ostream* Err = nullptr;
  ProgressStyle Style = ProgressStyle::Lines;
  bool Yes = false;
  int GiveUpAfterSeconds = 60;
};

// The page the date and time live on: a snapshot keeps it, a restore never writes an old clock
// back.
inline constexpr const char* kClockPage = "datetime";

// Reads every page that has a read action (only those in onlyPages when given) into folder
// (created when missing) and writes its manifest. A failed page is noted in the manifest and the
// next one is tried; an ECR whose first two pages fail alike is not tried further. A stop signal
// ends the job after the page in flight.
SnapshotManifest SnapshotEcr(const EcrJobContext& c, int ecr, const std::filesystem::path& folder,
                             const std::optional<std::set<std::string>>& onlyPages = std::nullopt);

// Writes every writable page of the snapshot folder (not the clock) to the ECR. A page whose
// file is not the one the manifest describes is refused.
std::vector<PageResult> RestoreEcr(const EcrJobContext& c, int ecr, const std::filesystem::path& folder,
                                   const SnapshotManifest& manifest);

// Writes one page file to the ECR.
PageResult PushPage(const EcrJobContext& c, int ecr, const std::string& page, const std::string& csvPath);

// The page file as the program writes it (loaded through the page and saved again), into
// folder/<page>.csv, with a manifest of that one page; for comparing a hand-made file. Throws
// with the page's complaint.
void NormalisePageFile(const EcrJobContext& c, const std::string& page, const std::string& csvPath,
                       const std::filesystem::path& folder);

// The model index of a name, as --model takes it; 0 when no model has it.
int ModelIndexOf(const std::string& name);

}  // namespace till::prog
