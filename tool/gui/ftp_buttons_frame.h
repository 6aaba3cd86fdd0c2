#pragma once
// TfrmFTP: what a saved or loaded command set can be done with: the FTP settings, the copy to
// the FTP server and the copy to an SD card folder.
#include <QWidget>
#include <filesystem>
#include <functional>

#include "tool/gui/offline_setup.h"

class QPushButton;

namespace till::prog {

class TfrmFTP : public QWidget {
  Q_OBJECT

 public:
  // setup is the dialog's; its FTP access follows the settings dialog's OK.
  TfrmFTP(TOfflineSetup& setup, QWidget* parent = nullptr);

  // The saved CMD file; empty while there is none.
  std::function<std::filesystem::path()> CmdPath;

  void FtpSettings();
  void CopyToFtp();
  void CopyToSdCard();
  void SetCopyEnabled(bool on);

  QPushButton* btnSettings = nullptr;
  QPushButton* btnCopyFtp = nullptr;
  QPushButton* btnCopySd = nullptr;

 private:
  TOfflineSetup& setup_;
};

}  // namespace till::prog
