/*
 * Runs the logo page. The constructor registers its actions, Configure reads the black-dot limit
 * from the INI file, and loading a picture keeps both the raw and the fitted picture, refreshes
 * the host and warns about black dots. Writing to the ECR hands a copy of the fitted picture to a
 * worker thread, and the command file holds one W14 line for each of the 64 lines. The actions
 * share loaded_, shown_ and picturePath_. WriteLogo and CreateWriteFile need a fitted picture and
 * first ask for one when the host does not keep pages between actions.
 */
#include "tool/tables/logo_frame.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/ini_file.h"
#include "common/log_file.h"
#include "common/message_box.h"
#include "tool/tables/ecr_logo_thread.h"
#include "tool/tables/logo_bitmap.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kCategory = "Logo";
constexpr const char* kNoLogo = "Моля заредете лого!";
constexpr const char* kTooManyBlackDots =
    "Прекалено много черни точки! Възможен е проблем при печат на логото.";

}  // namespace

TfrmFrameLogo::TfrmFrameLogo(IFrameHost& host) : TfrmBaseFrame(host) {
  Permissions = {false, false, false};
  TFrameAction write = EcrAction("write", "Write logo into ECR", kCategory, [this] { WriteLogo(); });
  AddAction(std::move(write));
  TFrameAction load =
      EcrAction("load-picture", "Load logo from file", kCategory, [this] { LoadLogoFromFile(); });
  // The load action goes both into the ECR menu and onto the page's toolbar.
  load.Placement = fpEcrMenu | fpPageToolBar;
  AddAction(std::move(load));
  AddAction(FileAction("make-write-file", "Create a file for writing the logo", kCategory,
                       [this] { CreateWriteFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

std::string TfrmFrameLogo::SettingsPath() const {
  if (!SettingsFile().empty()) return SettingsFile();
  std::error_code error;
  // On Linux /proc/self/exe names the running executable; if it cannot be read, the relative name
  // "tillprog" gives "tillprog.ini" in the current directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) exe = "tillprog";
  return exe.replace_extension(".ini").string();
}

void TfrmFrameLogo::Configure(int, int, int) {
  IniFile ini(SettingsPath());
  try {
    ini.Load();
    // Writing the value straight back creates the key with the default 250 when it is missing; if
    // Load throws, maxBlackChar_ keeps the value it had.
    maxBlackChar_ = ini.ReadInteger("Logo", "MaxBlackChar", kDefaultMaxBlackChar);
    ini.WriteInteger("Logo", "MaxBlackChar", maxBlackChar_);
    ini.Save();
  } catch (const std::exception& e) {
    // The page works with the value it has; the user can still fix the file by hand.
    LogException("TfrmFrameLogo.Configure", e, ini.Path().string());
  }
}

void TfrmFrameLogo::LoadLogoFromFile() {
  TFileDialogRequest request{"", "Pictures|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.pbm", "*.bmp", picturePath_};
  const auto path = Host().OpenFileName(request);
  if (!path) return;
  LoadPicture(*path);
}

void TfrmFrameLogo::LoadPicture(const std::string& path) {
  picturePath_ = path;
  // Both pictures are cleared first, so if loading throws, the page shows no picture rather than
  // the old one, although picturePath_ already names the new file.
  loaded_.reset();
  shown_.reset();
  loaded_ = Host().LoadPicture(path);
  shown_ = FitLogoPicture(*loaded_);
  Host().TableChanged();
  // The host is told to redraw before the warning box appears.
  if (TooManyBlackDots(*shown_, maxBlackChar_)) ShowMessageBox(kTooManyBlackDots, mkWarning);
}

std::string TfrmFrameLogo::PictureNote() const {
  if (!shown_)
    return "No logo loaded: \"Load logo from file\" takes a black-and-white picture of 384 x 64 dots.";
  const LogoDots dots = CountLogoDots(*shown_);
  return std::to_string(kLogoWidth) + " x " + std::to_string(kLogoHeight) + " dots, " +
         std::to_string(dots.Black) + " black; at most " + std::to_string(dots.MostCountedInALine) +
         " in one line (the printer's limit: " + std::to_string(maxBlackChar_) + ")";
}

void TfrmFrameLogo::RequirePicture() const {
  if (!shown_) throw std::runtime_error(kNoLogo);
}

bool TfrmFrameLogo::LoadPictureWithAction() {
  // Asks for nothing and returns false when a picture is already shown or when the host keeps
  // pages across actions.
  if (shown_ || Host().PagesOutliveActions()) return false;
  LoadLogoFromFile();
  return shown_.has_value();
}

void TfrmFrameLogo::WriteLogo() {
  const bool justLoaded = LoadPictureWithAction();
  RequirePicture();
  if (!AskYesNo("Write logo list to ECR\r\nAre you sure ?")) return;
  // The file's current content is what goes to the ECR.
  if (!justLoaded) LoadPicture(picturePath_);
  TEcrWriteLogoThread worker;
  worker.Connection = Host().Connection();
  // The worker gets its own copy of the fitted picture.
  worker.Logo = *shown_;
  RunWorker(worker, FormatNumber("Write logo into ECR %d", worker.Connection.EcrLogNo));
}

std::vector<std::string> TfrmFrameLogo::WriteCommandLines() const {
  RequirePicture();
  std::vector<std::string> lines;
  for (int y = 0; y < kLogoHeight; ++y)
    lines.push_back("W14;" + std::to_string(y + 1) + ";" + LogoLineCode(*shown_, y) + ";");
  return lines;
}

void TfrmFrameLogo::CreateWriteFile() {
  // The result is ignored; if the user cancels the dialog, RequirePicture throws kNoLogo.
  LoadPictureWithAction();
  RequirePicture();
  if (!AskCommandFileName()) return;
  WriteFileLines(CommandFileName, WriteCommandLines());
}

void TfrmFrameLogo::LoadFromFile() { ShowMessageBox("This function is not supported!", mkInformation); }

}  // namespace till::prog
