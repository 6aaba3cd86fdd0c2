#pragma once
// TfmLoadCmdFile, "Load the command file": an existing CMD file shown entry by entry and
// passed on by FTP or SD card like a created one.
#include <QDialog>

#include "tool/gui/offline_setup.h"
#include "tool/offline/load_cmd_file_logic.h"

class QPushButton;

namespace till::prog {

class TfrmCMDFile;
class TfrmFTP;

class TfmLoadCmdFile : public QDialog {
  Q_OBJECT

 public:
  TfmLoadCmdFile(TOfflineSetup setup, QWidget* parent = nullptr);

  TfmLoadCmdFileLogic& Logic() { return logic_; }
  // "Choose a command file".
  void ChooseCommandFile();
  void Refresh();

  QPushButton* btnChoose = nullptr;
  TfrmCMDFile* Contents = nullptr;
  TfrmFTP* Ftp = nullptr;

 private:
  TOfflineSetup setup_;
  TfmLoadCmdFileLogic logic_;
};

}  // namespace till::prog
