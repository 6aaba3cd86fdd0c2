#pragma once
// "Downloading the response set": the FTP browser in download mode, showing only response
// sets, with the code table their files are rewritten with.
#include <QDialog>

#include "tool/gui/offline_setup.h"

namespace till::prog {

class TfrmFTPListing;
class TFtpStatusBar;

class TfmDownloadRsp : public QDialog {
  Q_OBJECT

 public:
  TfmDownloadRsp(const TFtpAccess& access, int codeTableIndex, const TOfflinePickers& pickers,
                 QWidget* parent = nullptr);

  TfrmFTPListing* Browser = nullptr;
  TFtpStatusBar* StatusBar = nullptr;

 public slots:
  void reject() override;
};

}  // namespace till::prog
