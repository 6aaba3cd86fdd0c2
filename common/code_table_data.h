#pragma once
// How each code table is described before it is built into its 384 bytes: which ECR code holds
// which national character of the PC code page. Everything else follows one common scheme.
#include <cstdint>
#include <span>

namespace till {

// count characters at consecutive ECR codes whose PC upper- and lower-case bytes are consecutive
// too; lower 0 means the character has no lower-case form in the code page.
struct CodeTableRun {
  uint8_t ecr;
  uint8_t upper;
  uint8_t lower;
  uint8_t count = 1;
};

// A PC byte that is only sent: it reaches the ECR code of its nearest upper-case letter.
struct CodeTableAlias {
  uint8_t pc;
  uint8_t ecr;
};

struct CodeTableLayout {
  const char* name;
  int languageId;
  const char* pcCodePage;
  // The ECR receives lower-case Latin at 0x60..0x7A and shows it as upper case.
  bool latinLowerAt60;
  std::span<const CodeTableRun> runs;
  std::span<const CodeTableAlias> aliases;
};

// k is 1..16; the caller checks the range.
const CodeTableLayout& CodeTableLayoutOf(int k);

}  // namespace till
