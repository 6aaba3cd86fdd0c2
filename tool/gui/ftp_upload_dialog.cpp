/*
 * Builds the upload dialog around a TfrmFTPListing in upload mode and a status bar that shares the
 * browser's session. The Copy button is enabled only when the browser reports a connection and the
 * session is not busy at that moment. CopyCommandFile uploads the command set into the current
 * remote directory in a worker job, lists the directory again and shows the text the upload
 * returned. reject turns Exit into Cancel while a job runs.
 */
#include "tool/gui/ftp_upload_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/ftp_listing_frame.h"
#include "tool/gui/ftp_session.h"
#include "tool/gui/ftp_status_bar.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/offline/ftp_transfers.h"

namespace till::prog {

TfmCopyCmdFile::TfmCopyCmdFile(const TFtpAccess& access, std::filesystem::path cmdPath,
                               const TOfflinePickers& pickers, QWidget* parent)
    : QDialog(parent), cmdPath_(std::move(cmdPath)) {
  setWindowTitle(TrText("Copy the command file"));
  auto* group =
      new QGroupBox(TrText(" Choosing a directory on the FTP server for coping the command file "), this);
  Browser = new TfrmFTPListing(TfrmFTPListing::bmUpload, pickers, group);
  Browser->SetAccess(access);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(Browser);
  btnCopy = new QPushButton(TrText("Copy the command file"), this);
  btnExit = new QPushButton(TrText("Exit"), this);
  btnCopy->setEnabled(false);
  connect(btnCopy, &QPushButton::clicked, this, &TfmCopyCmdFile::CopyCommandFile);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(Browser, &TfrmFTPListing::ConnectedChanged, this,
          [this](bool connected) { btnCopy->setEnabled(connected && !Browser->Session().Busy()); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCopy);
  buttons->addWidget(btnExit);
  StatusBar = new TFtpStatusBar(this);
  StatusBar->Attach(Browser->Session());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(620, 460);
}

void TfmCopyCmdFile::CopyCommandFile() {
  if (!Browser->Session().IsConnected()) return;
  // The job lambda uses this local copy by reference; the copy lives until Run has joined the
  // worker thread.
  const std::filesystem::path cmdPath = cmdPath_;
  std::string text;
  const auto outcome = Browser->Session().Run(
      [&](TFtpClient& ftp) { text = UploadCommandSet(ftp, cmdPath, DayDate::Today()); });
  // On cancel the session has already dropped the connection and shown "Cancelled", so nothing
  // more is reported here.
  if (outcome.Cancelled) return;
  if (!outcome.Ok) {
    ShowMessageBox(outcome.Error, mkError);
    return;
  }
  Browser->ListDir();
  ShowMessageBox(text, mkInformation);
}

void TfmCopyCmdFile::reject() {
  if (Browser->Session().Busy()) {
    Browser->Session().Cancel();
    return;
  }
  QDialog::reject();
}

}  // namespace till::prog
