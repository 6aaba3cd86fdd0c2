/*
 * Backs the print text dialog: typed keys are checked against the model's line width, and a save
 * turns each memo line into a "P" line and writes the file, unless the name's stem is PRN, in
 * which case Save returns false so the caller asks for another name.
 */
#include "tool/offline/print_text_logic.h"

#include <algorithm>
#include <cctype>

#include "tool/offline/offline_error.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

bool TfmPrintTextLogic::AcceptKey(int lineLength, char key) const {
  if (key == '\b' || key == '\r' || key == '\n') return true;
  return lineLength < lineWidth_;
}

bool TfmPrintTextLogic::IsRefusedName(const std::filesystem::path& path) {
  std::string stem = path.filename().string();
  // The stem is cut at the first dot, so "prn.txt.bak" gives "PRN" and is refused, while
  // "myprn.txt" is not.
  stem = stem.substr(0, stem.find('.'));
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return stem == "PRN";
}

std::vector<std::string> TfmPrintTextLogic::FileLines(const std::vector<std::string>& memoLines) {
  std::vector<std::string> lines;
  for (const auto& l : memoLines) lines.push_back("P" + l);
  return lines;
}

bool TfmPrintTextLogic::Save(const std::filesystem::path& path,
                             const std::vector<std::string>& memoLines) const {
  if (IsRefusedName(path)) return false;
  WriteTextLines(path, FileLines(memoLines));
  return true;
}

}  // namespace till::prog
