#include "common/code_tables.h"

#include <stdexcept>

#include "common/code_table_data.h"

namespace till {
namespace {

constexpr uint8_t kBlank = 0x20;

bool ValidTable(int k) { return k >= 1 && k <= kCodeTableCount; }

// The common scheme, then the table's national characters on top of it.
CodeTable BuildCodeTable(const CodeTableLayout& layout) {
  CodeTable t{};
  uint8_t* a = t.data();        // receive map, ECR codes 0x00..0x7F
  uint8_t* b = t.data() + 128;  // receive map 0x80..0xFF and send map 0x00..0x7F
  uint8_t* c = t.data() + 256;  // send map, PC codes 0x80..0xFF
  for (int p = 0; p < 128; ++p) {
    a[p] = p < 0x60 ? static_cast<uint8_t>(p) : kBlank;
    // ASCII passes unchanged; lower-case Latin goes to the ECR as upper case.
    b[p] = p < 0x60 ? static_cast<uint8_t>(p) : p == 0x60 ? kBlank : static_cast<uint8_t>(p - 0x20);
    c[p] = kBlank;
  }
  if (layout.latinLowerAt60) {
    for (int p = 0x60; p <= 0x7A; ++p) a[p] = static_cast<uint8_t>(p - 0x20);
  }

  // A punctuation position that carries a national character has lost its ASCII meaning: no
  // PC punctuation (nor its lower-case twin from the run above) may reach it any more.
  std::array<bool, 128> national{};
  for (const CodeTableRun& run : layout.runs) {
    for (int i = 0; i < run.count; ++i) national[static_cast<std::size_t>(run.ecr + i)] = true;
  }
  for (int p = 0; p < 128; ++p) {
    if (b[p] < 128 && national[b[p]]) b[p] = kBlank;
  }

  auto send = [&](uint8_t pc, uint8_t ecr) { (pc < 128 ? b[pc] : c[pc - 128]) = ecr; };
  for (const CodeTableRun& run : layout.runs) {
    for (int i = 0; i < run.count; ++i) {
      const auto ecr = static_cast<uint8_t>(run.ecr + i);
      a[ecr] = static_cast<uint8_t>(run.upper + i);
      send(static_cast<uint8_t>(run.upper + i), ecr);
      if (run.lower != 0) send(static_cast<uint8_t>(run.lower + i), ecr);
    }
  }
  for (const CodeTableAlias& alias : layout.aliases) send(alias.pc, alias.ecr);
  return t;
}

const std::array<CodeTable, kCodeTableCount>& AllTables() {
  static const std::array<CodeTable, kCodeTableCount> tables = [] {
    std::array<CodeTable, kCodeTableCount> built{};
    for (int k = 1; k <= kCodeTableCount; ++k) {
      built[static_cast<std::size_t>(k - 1)] = BuildCodeTable(CodeTableLayoutOf(k));
    }
    return built;
  }();
  return tables;
}

std::string MapBytes(const uint8_t* map, std::string_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char>(map[static_cast<uint8_t>(text[i])]);
  }
  return out;
}

}  // namespace

const CodeTable& CodeTableBytes(int k) {
  if (!ValidTable(k)) throw std::out_of_range("code table " + std::to_string(k) + " does not exist");
  return AllTables()[static_cast<std::size_t>(k - 1)];
}

std::string CodeTableName(int k) { return ValidTable(k) ? CodeTableLayoutOf(k).name : ""; }

void FillCodeTableNames(std::vector<std::string>& list) {
  for (int k = 1; k <= kCodeTableCount; ++k) list.emplace_back(CodeTableLayoutOf(k).name);
}

int CodeTableLanguageId(int k) { return ValidTable(k) ? CodeTableLayoutOf(k).languageId : 0; }

const char* CodeTablePcCodePage(int k) { return ValidTable(k) ? CodeTableLayoutOf(k).pcCodePage : nullptr; }

CodeTableChoice CodeTableFromLanguageId(int id) {
  for (int k = 1; k <= kCodeTableCount; ++k) {
    if (CodeTableLayoutOf(k).languageId == id) return {k, id, false};
  }
  return {1, kDefaultLanguageId, true};
}

std::string ToHost(const CodeTable& t, std::string_view ecrText) { return MapBytes(t.data(), ecrText); }

std::string ToEcr(const CodeTable& t, std::string_view pcText) {
  return MapBytes(t.data() + kSendMapOffset, pcText);
}

}  // namespace till
