/*
 * Keeps a command file's entries with at most one selected, moves them under rules that pin the
 * first and last places, inserts display, beep and stop entries and writes the list out. Every
 * insert goes through InsertAt at InsertionPlace, which shifts the selection so it stays on its
 * entry. Save moves EXEC files into the target folder, writes each entry's line and records the
 * path that NameLabel shows; Clear and Assign forget that path.
 */
#include "tool/offline/cmd_contents_list.h"

#include <system_error>
#include <utility>

#include "common/code_tables.h"
#include "common/text_encoding.h"
#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/cmd_file_lines.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

namespace {

constexpr std::size_t kDisplayChars = 16;

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "Grüße" has 7 bytes but
// gives 5.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (const char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// equivalent reports an error when either path does not exist; that counts as another folder, so
// the file is copied.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace

void TCmdContentsList::Select(int index) { selected_ = index >= 0 && index < Count() ? index : kNone; }

void TCmdContentsList::Clear() {
  entries_.clear();
  selected_ = kNone;
  savedPath_.clear();
}

void TCmdContentsList::Assign(std::vector<TFilePath> entries) {
  Clear();
  entries_ = std::move(entries);
}

std::vector<std::string> TCmdContentsList::Lines() const {
  std::vector<std::string> lines;
  for (const auto& e : entries_) lines.push_back(e.Line);
  return lines;
}

// With 5 entries (0..4), up is allowed from 2 and 3 and down from 1 and 2, so entry 1 never
// reaches place 0 and entry 3 never reaches place 4; kNone fails both.
bool TCmdContentsList::CanMoveUp() const { return selected_ >= 2 && selected_ <= Count() - 2; }

bool TCmdContentsList::CanMoveDown() const { return selected_ >= 1 && selected_ <= Count() - 3; }

bool TCmdContentsList::MoveUp() {
  if (!CanMoveUp()) return false;
  std::swap(entries_[static_cast<std::size_t>(selected_)], entries_[static_cast<std::size_t>(selected_ - 1)]);
  --selected_;
  return true;
}

bool TCmdContentsList::MoveDown() {
  if (!CanMoveDown()) return false;
  std::swap(entries_[static_cast<std::size_t>(selected_)], entries_[static_cast<std::size_t>(selected_ + 1)]);
  ++selected_;
  return true;
}

int TCmdContentsList::InsertionPlace() const {
  // With 5 entries and no selection this gives 4, so new entries land before the last one; an
  // empty list gives 0.
  if (selected_ <= 0) return Count() > 0 ? Count() - 1 : 0;
  return selected_;
}

void TCmdContentsList::InsertAt(int place, std::vector<TFilePath> items) {
  const int n = static_cast<int>(items.size());
  entries_.insert(entries_.begin() + place, std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
  // Inserting n items at or before the selected index pushes that entry n places on; kNone (-1) is
  // below every place and stays as it is.
  if (selected_ >= place) selected_ += n;  // the selection stays on its entry
}

void TCmdContentsList::InsertDisplayText(const std::string& utf8Text, bool sound, int codeTableIndex) {
  // The limit counts UTF-8 characters, so a 16-character text with umlauts passes although it has
  // more bytes.
  if (Utf8Length(utf8Text) > kDisplayChars) {
    throw EOfflineError("The display text is longer than 16 characters: " + utf8Text);
  }
  std::string pcText;
  try {
    pcText = Utf8ToCodePage(utf8Text, CodeTablePcCodePage(codeTableIndex));
  } catch (const EncodingError& e) {
    throw EOfflineError(e.what());
  }
  // The entry shows the UTF-8 text while its line carries the converted bytes.
  std::vector<TFilePath> items{DispEntry(utf8Text, DispLine(pcText))};
  if (sound) items.push_back(BeepEntry());
  InsertAt(InsertionPlace(), std::move(items));
}

void TCmdContentsList::InsertStop() { InsertAt(InsertionPlace(), {BreakEntry()}); }

std::filesystem::path TCmdContentsList::Save(const std::filesystem::path& folder,
                                             const std::string& cmdName) {
  namespace fs = std::filesystem;
  for (auto& e : entries_) {
    if (!e.IsExec()) continue;
    const fs::path source = e.EntryPath;
    std::error_code ec;
    if (!fs::exists(source, ec)) {
      throw EOfflineError(FormatCaption("File name: %s\r\nnot exsist!", source.string()));
    }
    if (SameFolder(source.parent_path(), folder)) continue;
    const fs::path target = folder / source.filename();
    try {
      CopyFileReplacing(source, target);
    } catch (const EOfflineError& error) {
      throw EOfflineError(FormatCaption("Cannot copy file: %s", source.string()) + "\r\n" + error.what());
    }
    // Removing only after a successful copy means a failure here leaves the file in both places,
    // with the entry still pointing at the source.
    if (!fs::remove(source, ec)) {
      throw EOfflineError(FormatCaption("Cannot delete file: %s", source.string()));
    }
    // The entry now points at the moved file, so a later Save finds it already in the folder.
    e.EntryPath = target.string();
  }
  const fs::path cmdPath = folder / cmdName;
  WriteTextLines(cmdPath, Lines());
  savedPath_ = cmdPath;
  Select(Count() - 1);
  return cmdPath;
}

std::string TCmdContentsList::NameLabel() const {
  return savedPath_.empty() ? std::string()
                            : FormatCaption("Name of command file: %s", savedPath_.filename().string());
}

}  // namespace till::prog
