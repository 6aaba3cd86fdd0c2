/*
 * Runs the FTP server settings dialog. Three fields fill a TFtpAccess, and Edit shows the given
 * values and copies the entered ones back only when the dialog is accepted. The dialog owns its
 * own TFtpSession, and TestConnected runs a connect-and-disconnect job through it while the status
 * bar shows the session's texts and progress. BusyChanged greys out the fields and the OK and Test
 * buttons while a job runs, and reject turns Exit or closing into Cancel during that time.
 */
#include "tool/gui/ftp_settings_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/ftp_session.h"
#include "tool/gui/ftp_status_bar.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/offline/ftp_host_text.h"

namespace till::prog {

TfmFtpSettings::TfmFtpSettings(QWidget* parent) : QDialog(parent) {
  setWindowTitle(TrText("FTP server settings"));
  session_ = new TFtpSession(this);
  eHost = new QLineEdit(this);
  eUser = new QLineEdit(this);
  ePassword = new QLineEdit(this);
  ePassword->setEchoMode(QLineEdit::Password);
  auto* form = new QFormLayout;
  form->addRow(TrText("Host:"), eHost);
  form->addRow(TrText("User:"), eUser);
  form->addRow(TrText("Password:"), ePassword);
  btnOk = new QPushButton(TrText("OK"), this);
  btnTest = new QPushButton(TrText("Test connected"), this);
  btnExit = new QPushButton(TrText("Exit"), this);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnTest, &QPushButton::clicked, this, &TfmFtpSettings::TestConnected);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnTest);
  buttons->addWidget(btnExit);
  StatusBar = new TFtpStatusBar(this);
  StatusBar->Attach(*session_);
  // Exit is left out of this list so that it stays usable during a test, since pressing it cancels
  // the test through reject.
  connect(session_, &TFtpSession::BusyChanged, this, [this](bool busy) {
    for (QWidget* w :
         {static_cast<QWidget*>(eHost), static_cast<QWidget*>(eUser), static_cast<QWidget*>(ePassword),
          static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnTest)})
      w->setEnabled(!busy);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  setMinimumWidth(380);
}

void TfmFtpSettings::Show(const TFtpAccess& access) {
  eHost->setText(QString::fromStdString(access.Host));
  eUser->setText(QString::fromStdString(access.User));
  ePassword->setText(QString::fromStdString(access.Password));
}

TFtpAccess TfmFtpSettings::Taken() const {
  // Only the host is trimmed; the user and password keep any spaces they contain.
  return {eHost->text().trimmed().toStdString(), eUser->text().toStdString(),
          ePassword->text().toStdString()};
}

bool TfmFtpSettings::Edit(TFtpAccess& access) {
  Show(access);
  if (exec() != QDialog::Accepted) return false;
  access = Taken();
  return true;
}

void TfmFtpSettings::TestConnected() {
  const TFtpAccess access = Taken();
  // Capturing access by reference is sound because Run returns only after the worker thread has
  // been joined.
  const auto outcome = session_->Run([&access](TFtpClient& ftp) {
    ApplyFtpAccess(ftp, access.Host, access.User, access.Password);
    ftp.Connect();
    ftp.Disconnect();
  });
  if (outcome.Ok) {
    ShowMessageBox("Connected", mkInformation);
  } else if (!outcome.Cancelled) {
    ShowMessageBox(outcome.Error, mkError);
  }
}

void TfmFtpSettings::reject() {
  // Closing while a test runs stops the test first.
  if (session_->Busy()) {
    session_->Cancel();
    // Returning keeps the dialog open; the test's Run then ends, and a second Exit closes the
    // dialog.
    return;
  }
  QDialog::reject();
}

}  // namespace till::prog
