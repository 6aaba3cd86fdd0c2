#pragma once
// "Copy the command file": the FTP browser in upload mode and the command that puts the set
// into the directory shown.
#include <QDialog>
#include <filesystem>

#include "tool/gui/offline_setup.h"

class QPushButton;

namespace till::prog {

class TfrmFTPListing;
class TFtpStatusBar;

class TfmCopyCmdFile : public QDialog {
  Q_OBJECT

 public:
  TfmCopyCmdFile(const TFtpAccess& access, std::filesystem::path cmdPath, const TOfflinePickers& pickers,
                 QWidget* parent = nullptr);

  // Upload of the set into the current remote directory, then the listing again.
  void CopyCommandFile();

  TfrmFTPListing* Browser = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnExit = nullptr;
  TFtpStatusBar* StatusBar = nullptr;

 public slots:
  void reject() override;

 private:
  std::filesystem::path cmdPath_;
};

}  // namespace till::prog
