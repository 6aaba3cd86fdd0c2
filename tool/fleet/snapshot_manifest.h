#pragma once
// What a snapshot of one ECR holds, kept beside its page files as manifest.json: the ECR, its
// model, when and by which program it was taken, and per page its file, rows and SHA-256, or
// why the page could not be read.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace till::prog {

inline constexpr const char* kManifestName = "manifest.json";

struct SnapshotPage {
  std::string Page;  // tillprog-cli's page name: "operators"
  std::string File;  // "operators.csv"; empty when the page was not read
  long Rows = 0;
  std::string Sha256;                // of the file's bytes, lower-case hex
  std::vector<std::string> Key;      // the columns that identify a row; empty: rows by position
  bool Writable = false;             // the page can write its rows back to an ECR
  std::optional<std::string> Error;  // why the page was not read
};

struct SnapshotManifest {
  int Ecr = 0;
  std::string Model;
  std::optional<std::string> Serial;  // only where the model reports one
  std::string Time;                   // UTC, "2026-12-15T13:53:10Z"
  std::string Program;                // "tillprog-cli 1.4.0"
  std::string Server;                 // "host:port"
  std::vector<SnapshotPage> Pages;

  const SnapshotPage* FindPage(std::string_view page) const;
  bool Complete() const;  // every page was read
};

std::string ManifestToJson(const SnapshotManifest& manifest);
// Throws std::runtime_error naming what is missing or malformed.
SnapshotManifest ManifestFromJson(std::string_view text);

// The folder's manifest.json; std::runtime_error with the path and the reason when it is missing
// or unreadable.
SnapshotManifest ReadManifest(const std::filesystem::path& ecrFolder);
// Replaces the folder's manifest.json whole (common/file_replace.h).
void WriteManifest(const std::filesystem::path& ecrFolder, const SnapshotManifest& manifest);

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
// The time as the manifest writes it.
std::string UtcTimeText(std::chrono::system_clock::time_point t);

}  // namespace till::prog
