#pragma once
// TfmMain: Tillprog's window. One page per table of the chosen model, chosen from a list that
// shows every title in full, the data navigator on the current page's table, the status bar,
// and the File, FTP/SD card, Configuration and Help menus. It opens where it was left.
// The behaviour behind them is TfmMainLogic's; this class shows it and asks the user.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "tool/gui/gui_frame_host.h"
#include "tool/gui/offline_setup.h"
#include "tool/shell/main_logic.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;

namespace till::prog {

class TDataNavigator;
class TFrameView;

class TfmMain : public QMainWindow {
  Q_OBJECT

 public:
  // host: the pages' window services; tests give one that answers without dialogs.
  explicit TfmMain(std::string iniPath, std::unique_ptr<GuiFrameHost> host = nullptr,
                   QWidget* parent = nullptr);
  ~TfmMain() override;

  TfmMainLogic& Logic() { return logic_; }
  GuiFrameHost& Host() { return *host_; }
  TFrameView* CurrentView() const;
  TFrameView* ViewAt(int page) const;
  int PageCount() const;

  // The menu commands.
  void FileNew();
  void FileLoad();
  void FileSave();
  void FileSaveAs();
  // "Snapshot of this ECR...": every readable page of the ECR into a folder, by tillprog-cli.
  void SnapshotOfThisEcr();
  // "Compare with snapshot...": marks the grids' cells that differ from an ECR's snapshot.
  void CompareWithSnapshotFolder();
  void ConfigureServer();
  void ChooseModel();
  void AskEcrLogNo();
  void ImportFromSdCard();
  // The offline path's dialogs; mode 0 report, 1 programming, 2 general.
  void CreateCmdFile(int mode);
  void LoadCmdFile();
  void FtpSettings();
  void DownloadRspFile();
  // What those dialogs are handed: the ECR, code table, FTP access, model and pickers.
  TOfflineSetup OfflineSetup();
  void About();
  // Chooses a model without asking: pages rebuilt, settings saved, first page current.
  void SwitchModel(int index);

  QTabWidget* PageControl = nullptr;  // the pages; its tab bar is hidden behind PageList
  QListWidget* PageList = nullptr;
  TDataNavigator* Navigator = nullptr;
  QLabel* StatusPanel = nullptr;
  QMenu* miFile = nullptr;
  QMenu* miFtpSd = nullptr;
  QMenu* miConfiguration = nullptr;
  QMenu* miHelp = nullptr;
  QAction *miNew = nullptr, *miLoad = nullptr, *miSave = nullptr, *miSaveAs = nullptr, *miExit = nullptr,
          *miSnapshot = nullptr, *miCompareSnapshot = nullptr;
  QAction *miCreateReportCmd = nullptr, *miCreateProgrammingCmd = nullptr, *miCreateCmd = nullptr,
          *miLoadCmd = nullptr, *miFtpSettings = nullptr, *miDownloadRsp = nullptr, *miImportSd = nullptr;
  // The file and folder dialogs of the offline path (the host's; tests answer them).
  TOfflinePickers Pickers;
  QAction *miEcrServer = nullptr, *miEcrModel = nullptr, *miEcrLogNo = nullptr, *miAbout = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void RebuildPages(const std::function<void()>& build);
  void ClearViews();
  void PageChanged();
  void UpdateStatus();
  void ShowFirstPage();
  void RestorePlace();
  void SavePlace();
  // Posts a pending edit of the current page; false when its check refused (message shown).
  bool PostPending(TFrameView* view);
  bool SaveTo(int page, const std::string& path);
  TFileDialogRequest CsvDialog(int page, const char* titleSuffix) const;

  std::unique_ptr<GuiFrameHost> host_;
  TfmMainLogic logic_;
  std::vector<TFrameView*> views_;
  bool shownOnce_ = false;
};

}  // namespace till::prog
