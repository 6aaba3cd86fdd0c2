// The CMD file reader: any bytes as a CMD file beside two table command files. Reading it fails
// only with the offline path's error and then leaves an empty list; a list it reads has one entry
// per line, keeps every line as it was, and each EXEC entry names a file inside the CMD file's
// folder. Copying the set to an "SD card" folder writes nothing outside that folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "tool/offline/cmd_file_lines.h"
#include "tool/offline/load_cmd_file_logic.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/sd_card.h"
#include "tool/offline/text_lines.h"

namespace {

using namespace till;
using namespace till::prog;
using namespace till::fuzz;
namespace fs = std::filesystem;

bool InsideFolder(const fs::path& path, const fs::path& folder) {
  return path.lexically_normal().parent_path() == folder.lexically_normal();
}

void CheckEntries(const TfmLoadCmdFileLogic& logic, const std::vector<std::string>& lines,
                  const fs::path& folder) {
  FUZZ_CHECK(logic.Entries().size() == lines.size());
  FUZZ_CHECK(logic.Lines() == lines);
  FUZZ_CHECK(!logic.NameLabel().empty());
  for (const TFilePath& e : logic.Entries()) {
    if (LineKey(e.Line) != "EXEC" || e.Line.find('=') == std::string::npos) continue;
    FUZZ_CHECK(IsPlainFileName(e.EntryName));
    FUZZ_CHECK(InsideFolder(e.EntryPath, folder));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path root = CleanFuzzFolder();
  const fs::path set = root / "set";
  const fs::path card = root / "card";
  fs::create_directory(set);
  fs::create_directory(card);
  WriteBytes(set / "DEP_000001.TXT", "R16;0;\r\n");
  WriteBytes(set / "PLU_000001.TXT", "W0;1;1;bread;1.20;0;1;1;1;0;0;0;0;\r\n");
  const fs::path cmd = set / "CMD_000001.CMD";
  WriteBytes(cmd, bytes);
  const std::vector<std::string> lines = SplitTextLines(bytes);

  TfmLoadCmdFileLogic logic;
  try {
    logic.Load(cmd);
    CheckEntries(logic, lines, set);
  } catch (const EOfflineError&) {
    FUZZ_CHECK(logic.Entries().empty());
    FUZZ_CHECK(logic.Path().empty());
  }

  try {
    CopyCommandSetToFolder(cmd, card);
  } catch (const EOfflineError&) {
    // A refused name or a missing file: what was copied before stays.
  }
  const std::vector<std::string> expectedRoot{"card", "set"};
  FUZZ_CHECK(FolderNames(root) == expectedRoot);
  const std::vector<std::string> expectedSet{"CMD_000001.CMD", "DEP_000001.TXT", "PLU_000001.TXT"};
  FUZZ_CHECK(FolderNames(set) == expectedSet);
  for (const std::string& name : FolderNames(card)) {
    FUZZ_CHECK(IsPlainFileName(name));
    FUZZ_CHECK(fs::is_regular_file(card / name));
  }
  return 0;
}
