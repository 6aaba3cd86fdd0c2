#pragma once
// The logic of the "Create a command file" dialog (TfmCreateCmdFile): the pages of each mode,
// the serial number field, the four file lists, building the set into the contents list,
// the display, stop and save buttons, and "New command file". The widget calls it and shows
// its state.
#include <filesystem>
#include <string>
#include <vector>

#include "tool/offline/cmd_contents_list.h"
#include "tool/offline/cmd_set_names.h"

namespace till::prog {

// One file chosen on a page of the dialog.
struct TFiles {
  std::string FileName;
  std::string FilePath;
};

class TfmCreateCmdFileLogic {
 public:
  enum Page { pgReport = 0, pgProgramming = 1, pgRead = 2, pgAdditional = 3, pgCommandFile = 4 };
  enum class SideView { Contents, Ftp };

  struct Setup {
    CmdSetKind mode = CmdSetKind::General;
    int logicalNumber = 1;
    std::string modelName;
    int lineWidth = 32;
    int codeTableIndex = 1;
  };

  explicit TfmCreateCmdFileLogic(const Setup& setup);

  // Pages
  static std::string PageTitle(int page);  // "Unknown page" for any other number
  std::vector<int> ModePages() const;
  int CurrentPage() const { return page_; }
  bool BackEnabled() const;
  bool NextEnabled() const { return page_ != pgCommandFile; }
  void NextPage();
  void BackPage();

  // Serial number field: only digits, Backspace and Enter are taken, at most 6 characters.
  bool SerialKey(char key);
  void SetSerial(const std::string& text);  // typed or pasted; non-digits refused (false)
  void LeaveSerial();                       // pads to 6 digits
  const std::string& Serial() const { return serial_; }
  std::string LogicalNumberText() const;

  // File lists, by page number 0..3. Names that do not exist are skipped; the returned texts
  // are the warnings to show ("The file: %s not exists!").
  std::vector<std::string> AddFiles(int page, const std::vector<std::filesystem::path>& paths);
  bool RemoveFile(int page, int index);
  const std::vector<TFiles>& Files(int page) const;
  bool AnyFiles() const;

  // "Creating a command file": the warning text when the serial number is empty, else empty
  // after the set was built into the contents list. Throws EOfflineError from the build.
  std::string CreateCommandFile();
  void InsertDisplayText(const std::string& text, bool sound);
  void InsertStop();
  // "Recording the command file"; returns the CMD file's path.
  std::filesystem::path RecordCommandFile(const std::filesystem::path& folder);
  // "New command file": asks first when files are listed; false when the user keeps them.
  bool NewCommandFile();

  TCmdContentsList& Contents() { return contents_; }
  const TCmdContentsList& Contents() const { return contents_; }
  std::string CmdName() const { return CmdFileName(setup_.mode, serial_); }
  const Setup& Settings() const { return setup_; }

  // Button states
  bool CreateEnabled() const { return createEnabled_; }
  bool DisplayEnabled() const { return built_ && !saved_; }
  bool StopEnabled() const { return built_ && !saved_; }
  bool SaveEnabled() const { return built_ && !saved_; }
  bool FtpCopyEnabled() const { return saved_; }
  bool SdCardEnabled() const { return saved_; }
  bool SideSwitchesEnabled() const { return built_; }
  SideView View() const { return view_; }
  void ShowView(SideView view);

 private:
  void ResetCommandPage();
  std::vector<TFiles>& List(int page);

  Setup setup_;
  int page_;
  std::string serial_;
  std::vector<TFiles> lists_[4];
  TCmdContentsList contents_;
  bool createEnabled_ = true;
  bool built_ = false;
  bool saved_ = false;
  SideView view_ = SideView::Contents;
};

}  // namespace till::prog
