// The FTP listing parser: any bytes as the server's long listing. The browser's list holds the
// up entries, then the folders, then the files, each in listing order and each made from a line
// that parses on its own; with the response-set filter only "RSP" files stay. A name from the
// listing that passes the plain-name check names an entry of the local folder and nothing else.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tool/offline/ftp_listing.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/text_lines.h"

namespace {

using namespace till;
using namespace till::prog;

int Rank(TFtpListEntry::Kind kind) {
  switch (kind) {
    case TFtpListEntry::Kind::Up: return 0;
    case TFtpListEntry::Kind::Folder: return 1;
    case TFtpListEntry::Kind::File: return 2;
  }
  return 3;
}

bool SameEntry(const TFtpListEntry& a, const TFtpListEntry& b) {
  return a.kind == b.kind && a.size == b.size && a.modified == b.modified && a.name == b.name;
}

// A plain name joined to a folder stays a direct entry of it, and holds no control character
// (names also go out in FTP commands, where CR and LF end a command).
void CheckPlainName(const std::string& name) {
  if (!IsPlainFileName(name)) return;
  const std::filesystem::path folder = "/data/ftp";
  FUZZ_CHECK((folder / name).lexically_normal().parent_path() == folder);
  FUZZ_CHECK((folder / name).filename() == name);
  for (const char c : name) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till::fuzz;
  Input in(data, size);
  const bool responseSetsOnly = in.Flag();
  const std::vector<std::string> lines = SplitTextLines(in.Rest());
  const std::vector<TFtpListEntry> listing = BuildListing(lines, responseSetsOnly);

  // The same entries, parsed line by line and sorted by kind.
  std::vector<TFtpListEntry> expected;
  for (const auto& line : lines) {
    const auto e = ParseListingLine(line);
    if (!e) continue;
    FUZZ_CHECK(!e->name.empty() && e->name != ".");
    FUZZ_CHECK(e->name.find('\n') == std::string::npos && e->name.back() != '\r');
    CheckPlainName(e->name);
    if (responseSetsOnly && e->kind == TFtpListEntry::Kind::File && e->name.rfind("RSP", 0) != 0) continue;
    expected.push_back(*e);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const TFtpListEntry& a, const TFtpListEntry& b) {
    return Rank(a.kind) < Rank(b.kind);
  });
  FUZZ_CHECK(listing.size() == expected.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    FUZZ_CHECK(SameEntry(listing[i], expected[i]));
    FUZZ_CHECK((listing[i].kind == TFtpListEntry::Kind::Up) == listing[i].TypeText().empty());
  }
  return 0;
}
