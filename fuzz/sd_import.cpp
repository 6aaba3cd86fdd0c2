// The SD card import: the first part of the input is the RSP file, the rest the ECR's response
// file that the card holds under two names. The import fails only with the offline path's error,
// reads and writes nothing outside the card and the target folder, and every file it writes is
// one the RSP file names, in valid UTF-8.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/code_tables.h"
#include "common/text_encoding.h"
#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/sd_card.h"
#include "tool/offline/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till;
  using namespace till::prog;
  using namespace till::fuzz;
  namespace fs = std::filesystem;
  Input in(data, size);
  const int codeTable = 1 + int(in.Pick(kCodeTableCount));
  const std::string rsp = in.Bytes(200);
  const std::string response = in.Rest();

  const fs::path root = CleanFuzzFolder();
  const fs::path card = root / "card";
  const fs::path target = root / "target";
  fs::create_directory(card);
  fs::create_directory(target);
  WriteBytes(card / "RSP_000001.RSP", rsp);
  WriteBytes(card / "DEP_R_000001.RDP", response);
  WriteBytes(card / "PLU_R_000001.RPL", response);
  const std::vector<std::string> cardFiles = FolderNames(card);

  try {
    FUZZ_CHECK(ImportFromSdCard(card / "RSP_000001.RSP", target, codeTable) == "Transfer complete");
  } catch (const EOfflineError&) {
    // A refused name, a file the card lacks or a byte the code page lacks.
  }
  const std::vector<std::string> expectedRoot{"card", "target"};
  FUZZ_CHECK(FolderNames(root) == expectedRoot);
  FUZZ_CHECK(FolderNames(card) == cardFiles);
  const std::vector<std::string> named = SplitTextLines(rsp);
  for (const std::string& name : FolderNames(target)) {
    FUZZ_CHECK(IsPlainFileName(name));
    FUZZ_CHECK(std::find(named.begin(), named.end(), name) != named.end());
    FUZZ_CHECK(IsValidUtf8(ReadFileBytes(target / name)));
  }
  return 0;
}
