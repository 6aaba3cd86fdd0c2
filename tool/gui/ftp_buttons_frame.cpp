/*
 * TfrmFTP's three buttons each call one method. FtpSettings edits a copy of setup_.Ftp, writes it
 * back only on OK and then calls OnFtpSettingsChanged if one is set. CopyToFtp and CopyToSdCard
 * first ask CmdPath for the command file and stop when CmdPath is unset or gives an empty path.
 * SetCopyEnabled switches both copy buttons together.
 */
#include "tool/gui/ftp_buttons_frame.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/ftp_settings_dialog.h"
#include "tool/gui/ftp_upload_dialog.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/offline/sd_card.h"

namespace till::prog {

TfrmFTP::TfrmFTP(TOfflineSetup& setup, QWidget* parent) : QWidget(parent), setup_(setup) {
  btnSettings = new QPushButton(TrText("FTP server settings..."), this);
  btnCopyFtp = new QPushButton(TrText("Copy the command set to the FTP server..."), this);
  btnCopySd = new QPushButton(TrText("Copy the command set to the SD card..."), this);
  connect(btnSettings, &QPushButton::clicked, this, &TfrmFTP::FtpSettings);
  connect(btnCopyFtp, &QPushButton::clicked, this, &TfrmFTP::CopyToFtp);
  connect(btnCopySd, &QPushButton::clicked, this, &TfrmFTP::CopyToSdCard);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(btnSettings);
  layout->addWidget(btnCopyFtp);
  layout->addWidget(btnCopySd);
  layout->addStretch(1);
}

void TfrmFTP::SetCopyEnabled(bool on) {
  btnCopyFtp->setEnabled(on);
  btnCopySd->setEnabled(on);
}

void TfrmFTP::FtpSettings() {
  TfmFtpSettings dialog(this);
  // Editing a copy leaves setup_ unchanged when the dialog is cancelled.
  TFtpAccess access = setup_.Ftp;
  if (!dialog.Edit(access)) return;
  setup_.Ftp = access;
  if (setup_.OnFtpSettingsChanged) setup_.OnFtpSettingsChanged(access.Host, access.User, access.Password);
}

void TfrmFTP::CopyToFtp() {
  const std::filesystem::path path = CmdPath ? CmdPath() : std::filesystem::path();
  if (path.empty()) return;
  // The upload dialog gets the setup's FTP access and pickers along with the command file.
  TfmCopyCmdFile dialog(setup_.Ftp, path, setup_.Pickers, this);
  dialog.exec();
}

void TfrmFTP::CopyToSdCard() {
  const std::filesystem::path path = CmdPath ? CmdPath() : std::filesystem::path();
  if (path.empty()) return;
  // A missing folder picker or a cancelled choice ends the copy silently.
  const auto folder = setup_.Pickers.Folder ? setup_.Pickers.Folder("Choose a folder") : std::nullopt;
  if (!folder) return;
  std::string text;
  int kind = mkInformation;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The returned text is shown as information; an exception's text is shown as an error instead.
    text = CopyCommandSetToFolder(path, *folder);
  } catch (const std::exception& e) {
    text = e.what();
    kind = mkError;
  }
  // The cursor is restored on both outcomes, before the message box appears.
  QApplication::restoreOverrideCursor();
  ShowMessageBox(text, kind);
}

}  // namespace till::prog
