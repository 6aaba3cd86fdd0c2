/*
 * Holds the create dialog's state: the mode in Setup picks which pages show, the four file lists
 * collect paths, and CreateCommandFile builds them through TCmdFileBuilder into the contents list.
 * The flags createEnabled_, built_ and saved_ drive the buttons: building turns create off and
 * display, stop and save on; RecordCommandFile sets saved_, which ends editing and Back and turns
 * on the FTP and SD card buttons. Going back from the command page or NewCommandFile resets them.
 */
#include "tool/offline/create_cmd_file_logic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/message_box.h"
#include "tool/offline/cmd_file_builder.h"
#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/offline_error.h"

namespace till::prog {

namespace {

constexpr char kBackspace = '\b';
constexpr char kEnter = '\r';
constexpr std::size_t kSerialMax = 6;

}  // namespace

// The dialog opens on its mode's first page, e.g. pgProgramming for Programming.
TfmCreateCmdFileLogic::TfmCreateCmdFileLogic(const Setup& setup)
    : setup_(setup), page_(ModePages().front()) {}

std::string TfmCreateCmdFileLogic::PageTitle(int page) {
  switch (page) {
    case pgReport: return "Files for reporting";
    case pgProgramming: return "Files for programming";
    case pgRead: return "Files for reading";
    case pgAdditional: return "Additional files";
    case pgCommandFile: return "Command file";
    default: throw EOfflineError("Unknown page");
  }
}

std::vector<int> TfmCreateCmdFileLogic::ModePages() const {
  switch (setup_.mode) {
    case CmdSetKind::Report: return {pgReport, pgAdditional, pgCommandFile};
    case CmdSetKind::Programming: return {pgProgramming, pgRead, pgAdditional, pgCommandFile};
    case CmdSetKind::General: break;
  }
  return {pgReport, pgProgramming, pgRead, pgAdditional, pgCommandFile};
}

bool TfmCreateCmdFileLogic::BackEnabled() const {
  if (saved_) return false;
  return page_ != ModePages().front();
}

void TfmCreateCmdFileLogic::NextPage() {
  const auto pages = ModePages();
  const auto it = std::find(pages.begin(), pages.end(), page_);
  if (it == pages.end()) throw EOfflineError("Unknown page");
  // On the last page, pgCommandFile, Next leaves the page as it is.
  if (it + 1 != pages.end()) page_ = *(it + 1);
}

void TfmCreateCmdFileLogic::BackPage() {
  if (!BackEnabled()) return;
  const auto pages = ModePages();
  const auto it = std::find(pages.begin(), pages.end(), page_);
  if (it == pages.end()) throw EOfflineError("Unknown page");
  if (page_ == pgCommandFile) ResetCommandPage();
  // The contents are cleared on every step back, not only when leaving the command page.
  contents_.Clear();
  page_ = *(it - 1);
}

void TfmCreateCmdFileLogic::ResetCommandPage() {
  createEnabled_ = true;
  built_ = false;
  saved_ = false;
  view_ = SideView::Contents;
  contents_.Clear();
}

bool TfmCreateCmdFileLogic::SerialKey(char key) {
  // Backspace on an empty field and Enter are taken without changing the text; false means the key
  // is not taken.
  if (key == kBackspace) {
    if (!serial_.empty()) serial_.pop_back();
    return true;
  }
  if (key == kEnter) return true;
  if (!std::isdigit(static_cast<unsigned char>(key)) || serial_.size() >= kSerialMax) return false;
  serial_ += key;
  return true;
}

void TfmCreateCmdFileLogic::SetSerial(const std::string& text) {
  // Unlike SerialKey this throws EOfflineError for a refused text and leaves the field unchanged.
  if (text.size() > kSerialMax || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    throw EOfflineError("Bad serial number: " + text);
  }
  serial_ = text;
}

void TfmCreateCmdFileLogic::LeaveSerial() { serial_ = PadSerialNumber(serial_); }

std::string TfmCreateCmdFileLogic::LogicalNumberText() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2d", setup_.logicalNumber);
  return buf;
}

std::vector<TFiles>& TfmCreateCmdFileLogic::List(int page) {
  // pgCommandFile has no list, so 4 throws like any other page outside 0..3.
  if (page < pgReport || page > pgAdditional) throw EOfflineError("Unknown page");
  return lists_[page];
}

const std::vector<TFiles>& TfmCreateCmdFileLogic::Files(int page) const {
  return const_cast<TfmCreateCmdFileLogic*>(this)->List(page);
}

std::vector<std::string> TfmCreateCmdFileLogic::AddFiles(int page,
                                                         const std::vector<std::filesystem::path>& paths) {
  std::vector<TFiles>& list = List(page);
  std::vector<std::string> warnings;
  for (const auto& p : paths) {
    std::error_code ec;
    // A missing path or a folder fails is_regular_file and becomes a warning instead of an entry.
    if (!std::filesystem::is_regular_file(p, ec)) {
      warnings.push_back(FormatCaption("The file: %s not exists!", p.string()));
      continue;
    }
    // The absolute path is stored so the build does not depend on the current directory at that
    // later time.
    list.push_back({p.filename().string(), std::filesystem::absolute(p).string()});
  }
  return warnings;
}

bool TfmCreateCmdFileLogic::RemoveFile(int page, int index) {
  std::vector<TFiles>& list = List(page);
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  list.erase(list.begin() + index);
  return true;
}

bool TfmCreateCmdFileLogic::AnyFiles() const {
  return std::any_of(std::begin(lists_), std::end(lists_), [](const auto& l) { return !l.empty(); });
}

std::string TfmCreateCmdFileLogic::CreateCommandFile() {
  if (serial_.empty()) return "Enter the serial number!";
  // Padding first lets the builder's six-character check pass, e.g. "45" becomes "000045", and
  // CmdName then uses the padded serial.
  LeaveSerial();
  CmdSetFiles files;
  auto paths = [this](int page) {
    std::vector<std::filesystem::path> out;
    for (const auto& f : lists_[page]) out.emplace_back(f.FilePath);
    return out;
  };
  // A mode fills only its own pages; the others stay empty.
  const auto pages = ModePages();
  auto shown = [&](int page) { return std::find(pages.begin(), pages.end(), page) != pages.end(); };
  if (shown(pgReport)) files.report = paths(pgReport);
  if (shown(pgProgramming)) files.programming = paths(pgProgramming);
  if (shown(pgRead)) files.read = paths(pgRead);
  // Every mode shows pgAdditional, so its list is always taken.
  files.additional = paths(pgAdditional);
  const TCmdFileBuilder builder(setup_.mode, setup_.logicalNumber, serial_, setup_.codeTableIndex);
  // If Build throws, the contents and flags stay as they were; only the serial has been padded.
  contents_.Assign(builder.Build(files));
  createEnabled_ = false;
  built_ = true;
  saved_ = false;
  return {};
}

void TfmCreateCmdFileLogic::InsertDisplayText(const std::string& text, bool sound) {
  if (!DisplayEnabled()) return;
  contents_.InsertDisplayText(text, sound, setup_.codeTableIndex);
}

void TfmCreateCmdFileLogic::InsertStop() {
  if (StopEnabled()) contents_.InsertStop();
}

std::filesystem::path TfmCreateCmdFileLogic::RecordCommandFile(const std::filesystem::path& folder) {
  // Throws both when nothing was built and when the set was already saved.
  if (!SaveEnabled()) throw EOfflineError("The command file has not been created");
  const auto path = contents_.Save(folder, CmdName());
  saved_ = true;
  view_ = SideView::Ftp;
  // Emptied lists make AnyFiles false, so a later NewCommandFile does not ask; if Save throws,
  // lists and flags stay and saving can be tried again.
  for (auto& list : lists_) list.clear();
  return path;
}

bool TfmCreateCmdFileLogic::NewCommandFile() {
  if (AnyFiles() && ShowMessageBox("You have got unsaved command file.\r\nDo you want to save it?", mkWarning,
                                   MessageButtons::YesNo) == MessageResult::Yes) {
    return false;
  }
  ResetCommandPage();
  for (auto& list : lists_) list.clear();
  serial_.clear();
  page_ = ModePages().front();
  return true;
}

void TfmCreateCmdFileLogic::ShowView(SideView view) {
  if (SideSwitchesEnabled()) view_ = view;
}

}  // namespace till::prog
