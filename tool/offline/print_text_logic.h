#pragma once
// The logic of the print text dialog (TfmPrintText): a text for the ECR to print, one "P" line
// per printed line, never wider than the model prints.
#include <filesystem>
#include <string>
#include <vector>

namespace till::prog {

class TfmPrintTextLogic {
 public:
  explicit TfmPrintTextLogic(int lineWidth) : lineWidth_(lineWidth) {}

  // Whether a key typed into a line that holds lineLength characters is taken; Backspace and
  // Enter always are, any other key only while the line has room.
  bool AcceptKey(int lineLength, char key) const;
  // "PRN" (in any case, with or without an extension) names the printer device, not a file.
  static bool IsRefusedName(const std::filesystem::path& path);
  // The file's lines: "P" + each memo line.
  static std::vector<std::string> FileLines(const std::vector<std::string>& memoLines);
  // Writes the file (UTF-8, CR LF); false when the name is refused and must be asked again.
  bool Save(const std::filesystem::path& path, const std::vector<std::string>& memoLines) const;

  int LineWidth() const { return lineWidth_; }

 private:
  int lineWidth_;
};

}  // namespace till::prog
