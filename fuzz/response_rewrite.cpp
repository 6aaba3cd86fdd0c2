// The response rewrite: any bytes as the lines of a response file from the ECR, rewritten the
// FTP way or the SD card way in one of the code tables. It fails only with the offline path's
// error; what it keeps is valid UTF-8, one line for each line its rule keeps, in order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_tables.h"
#include "common/short_string.h"
#include "common/text_encoding.h"
#include "common/trim.h"
#include "fuzz_support.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/response_rewrite.h"
#include "tool/offline/text_lines.h"

namespace {

using namespace till;
using namespace till::prog;

bool FtpKeeps(const std::string& line) {
  const std::string_view t = TrimBlanks(line);
  return !t.empty() && t.front() != 'D' && t.front() != 'E';
}

bool SdKeeps(const std::string& line) { return ShortString(line).size() > 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till::fuzz;
  Input in(data, size);
  const int codeTable = 1 + int(in.Pick(kCodeTableCount));
  const bool fromFtp = in.Flag();
  const std::vector<std::string> lines = SplitTextLines(in.Rest());

  std::vector<std::string> kept;
  try {
    kept = fromFtp ? RewriteFtpResponse(lines, codeTable) : RewriteSdResponse(lines, codeTable);
  } catch (const EOfflineError&) {
    return 0;  // a byte the code page lacks: the file is refused as a whole
  }
  std::size_t expected = 0;
  for (const auto& line : lines) expected += (fromFtp ? FtpKeeps(line) : SdKeeps(line)) ? 1 : 0;
  FUZZ_CHECK(kept.size() == expected);
  std::size_t k = 0;
  for (const auto& line : lines) {
    if (!(fromFtp ? FtpKeeps(line) : SdKeeps(line))) continue;
    FUZZ_CHECK(IsValidUtf8(kept[k]));
    // Translation keeps the characters: one for every byte of the ECR's line.
    const std::string source = fromFtp ? line : ShortString(line);
    std::size_t characters = 0;
    for (const char c : kept[k]) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    FUZZ_CHECK(characters == source.size());
    ++k;
  }
  return 0;
}
