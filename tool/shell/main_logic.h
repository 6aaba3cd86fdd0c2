#pragma once
// The main window's behaviour without a window: settings, the pages of the chosen model, the
// page files and the configuration commands. TfmMain (Qt) and tillprog-cli both drive it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/shell/base_frame.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/ecr_model.h"
#include "tool/shell/frame_class.h"
#include "tool/shell/tillprog_settings.h"

namespace till::prog {

struct TPage {
  const TFrameClass* Class = nullptr;
  std::unique_ptr<TfrmBaseFrame> Frame;
  std::string Caption;
  std::string FileName;  // last saved to or loaded from; empty at first
  // The table's fingerprint when nothing on it could be lost: just built, cleared, loaded from
  // or saved to a file.
  uint64_t Kept = 0;
};

// One number for a table's rows and values; tables that differ in anything differ in it (but for
// a chance of one in 2^64).
uint64_t TableFingerprint(const MemTable& table);

class TfmMainLogic {
 public:
  // iniPath: the settings file (beside the program or in --home).
  TfmMainLogic(IFrameHost& host, std::string iniPath);

  TillprogSettings Settings;
  // How BuildPages finds a page class by its name: the registry of the page folders (tests put
  // their own pages here).
  std::function<const TFrameClass*(std::string_view)> FindClass = FindFrameClass;
  const std::string& IniPath() const { return iniPath_; }
  void LoadSettings();
  void SaveSettings();

  const TEcrModel& Model() const { return EcrModelAt(Settings.EcrModelIndex); }
  // Frees the old pages and builds the chosen model's, configured and with the FTP path shown
  // or hidden; ItemLinesCount becomes the model's. A class no page folder has registered stops
  // the build with "TfrmBaseFrameClass in ModelList[%d].Frames[%d] is NIL !" (thrown), leaving
  // the pages built before it.
  void BuildPages();
  std::vector<TPage>& Pages() { return pages_; }
  // tillprog-cli works on one page: builds only the chosen model's page whose class has this
  // CLI name, as BuildPages would build it. False (and no pages) when no registered class of the
  // model has that name.
  bool BuildPage(std::string_view cliPage);

  std::string BaseTitle() const;   // "Tillprog (Bulgaria) v1.0.0"
  std::string Caption() const;     // the window caption for the current model
  std::string StatusText() const;  // the status bar panel

  // File commands on a page (index into Pages()).
  void NewPage(std::size_t page);  // the caller asked the question already
  // Throws with row and reason; a file that is no page file (empty, or a first line that names
  // none of the page's columns) is refused before the page's rows are touched. What the rows
  // would meet on their way to the ECR is shown as a warning.
  void LoadPage(std::size_t page, const std::string& path);
  void SavePage(std::size_t page, const std::string& path);

  // "ECR Log. No.": nullopt when taken (and saved), else the error text.
  std::optional<std::string> SetEcrLogNoText(const std::string& text);
  // The number that text gives when it is a logical number 1..99.
  static std::optional<int> ParseEcrLogNo(const std::string& text);
  static constexpr const char* kEcrLogNoError =
      "Error ECR locgical number !\r\nValid number is between 1 and 99.";
  // "ECR model": true when the model changed (pages rebuilt, settings saved).
  bool ChooseModel(int index);
  // The captions of the pages whose rows were read from an ECR or edited since they were built,
  // cleared, loaded or saved: what a model switch would drop.
  std::vector<std::string> PagesHoldingData() const;
  // The question to ask before a switch to the model; it names the pages that would lose rows.
  std::string ModelSwitchQuestion(int index) const;
  static constexpr const char* kModelSwitchQuestion = "Are you sure you want to change ECR model ?";
  // "ECR Server" OK: passwordEdited tells whether the password box was typed into.
  void SetServer(const std::string& address, const std::string& portText, const std::string& password,
                 bool passwordEdited);
  // The FTP settings change (dialogs' callback): stores and writes the three keys.
  void SetFtpAccess(const std::string& host, const std::string& user, const std::string& password);

  EcrConnection Connection() const;

 private:
  // After a load: the page's columns the file lacks, texts cut to their field, and what a write
  // would refuse or print otherwise, shown as one warning.
  void WarnAboutLoadedRows(TPage& p, const std::string& path, const CsvLoadReport& report);

  IFrameHost& host_;
  std::string iniPath_;
  std::vector<TPage> pages_;
};

}  // namespace till::prog
