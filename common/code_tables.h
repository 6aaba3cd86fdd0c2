#pragma once
// The sixteen code tables between the ECR's own 8-bit code and the PC's Windows code page.
// One table is 384 bytes in three runs of 128 (A, B, C): the receive map (ECR code to PC code)
// is A then B, bytes 0..255; the send map (PC code to ECR code) is B then C, bytes 128..383.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace till {

using CodeTable = std::array<uint8_t, 384>;

inline constexpr int kCodeTableCount = 16;
inline constexpr int kDefaultLanguageId = 1026;
inline constexpr std::size_t kSendMapOffset = 128;

// The bytes of table k (1..16); std::out_of_range for any other number.
const CodeTable& CodeTableBytes(int k);
// The name of table k; empty outside 1..16.
std::string CodeTableName(int k);
// Appends the sixteen names in table order.
void FillCodeTableNames(std::vector<std::string>& list);
// The Windows language identifier of table k; 0 outside 1..16.
int CodeTableLanguageId(int k);
// The iconv name of the PC code page of table k ("CP1251", ...); nullptr outside 1..16.
const char* CodeTablePcCodePage(int k);

struct CodeTableChoice {
  int table;
  int languageId;
  bool replaced;  // the identifier matched no table and was replaced by the default
};
// The first table with that identifier; otherwise table 1 with the identifier 1026.
CodeTableChoice CodeTableFromLanguageId(int id);

// Both keep the length: every byte is replaced by its map entry.
std::string ToHost(const CodeTable& t, std::string_view ecrText);
std::string ToEcr(const CodeTable& t, std::string_view pcText);

}  // namespace till
