#pragma once
// TfmCreateCmdFile, "Create a command file": the ECR data, the file pages of the mode, and the
// command file page with the contents list and the FTP buttons. The behaviour is
// TfmCreateCmdFileLogic's; this class shows its state and asks the user.
#include <QDialog>
#include <array>

#include "tool/gui/offline_setup.h"
#include "tool/offline/create_cmd_file_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace till::prog {

class TfrmAddRemoveFile;
class TfrmCMDFile;
class TfrmFTP;

class TfmCreateCmdFile : public QDialog {
  Q_OBJECT

 public:
  TfmCreateCmdFile(CmdSetKind mode, TOfflineSetup setup, QWidget* parent = nullptr);

  TfmCreateCmdFileLogic& Logic() { return logic_; }
  const TOfflineSetup& Setup() const { return setup_; }

  // The commands behind the buttons.
  void NextPage();
  void BackPage();
  void AddFiles(int page);
  void RemoveFile(int page, int row);
  void PrintText();
  void CreateCommandFile();
  void DisplayText();
  void InsertStop();
  void RecordCommandFile();
  void NewCommandFile();
  void MoveUp();
  void MoveDown();
  // Shows the logic's state in every control.
  void Refresh();

  QLineEdit* eLogNo = nullptr;
  QLineEdit* eSerial = nullptr;
  QLineEdit* eModel = nullptr;
  QLabel* lblPageTitle = nullptr;
  QStackedWidget* Pages = nullptr;
  std::array<TfrmAddRemoveFile*, 4> FileLists{};
  QPushButton* btnPrintText = nullptr;
  QPushButton* btnCreate = nullptr;
  QPushButton* btnContents = nullptr;
  QPushButton* btnFtp = nullptr;
  QStackedWidget* SideViews = nullptr;
  TfrmCMDFile* Contents = nullptr;
  TfrmFTP* Ftp = nullptr;
  QPushButton* btnDisplay = nullptr;
  QPushButton* btnStop = nullptr;
  QPushButton* btnRecord = nullptr;
  QPushButton* btnBack = nullptr;
  QPushButton* btnNext = nullptr;
  QToolButton* tbNew = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowError(const std::exception& e);

  TOfflineSetup setup_;
  TfmCreateCmdFileLogic logic_;
};

}  // namespace till::prog
