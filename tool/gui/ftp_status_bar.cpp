/*
 * Builds the FTP status line and connects it to a session. Attach routes the session's status text
 * to the label (translated), WorkBegin and Work to the progress bar, and BusyChanged to the Cancel
 * button, whose click cancels the session's job. Cancel starts disabled until the first job
 * begins.
 */
#include "tool/gui/ftp_status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "tool/gui/ftp_session.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

TFtpStatusBar::TFtpStatusBar(QWidget* parent) : QWidget(parent) {
  lblStatus = new QLabel(this);
  lblStatus->setFrameShape(QFrame::StyledPanel);
  lblStatus->setMinimumWidth(200);
  pbProgress = new QProgressBar(this);
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  btnCancel = new QPushButton(TrText("Cancel"), this);
  btnCancel->setEnabled(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblStatus, 1);
  layout->addWidget(pbProgress);
  layout->addWidget(btnCancel);
}

void TFtpStatusBar::Attach(TFtpSession& session) {
  connect(&session, &TFtpSession::Status, lblStatus,
          [this](const QString& text) { lblStatus->setText(TrText(text.toStdString())); });
  connect(&session, &TFtpSession::WorkBegin, pbProgress, [this](qint64 total) {
    // Sizes above what an int holds are shown in KiB.
    pbProgress->setProperty("scale", total > 0x7fffffff ? 1024 : 1);
    pbProgress->setRange(0, int(total / pbProgress->property("scale").toLongLong()));
    pbProgress->setValue(0);
  });
  connect(&session, &TFtpSession::Work, pbProgress, [this](qint64 count) {
    // Before any WorkBegin the property is unset, so counts are shown as they are; each count is
    // clamped to the range's maximum.
    const qint64 scale =
        pbProgress->property("scale").isValid() ? pbProgress->property("scale").toLongLong() : 1;
    pbProgress->setValue(int(std::min<qint64>(count / scale, pbProgress->maximum())));
  });
  connect(&session, &TFtpSession::BusyChanged, btnCancel, &QWidget::setEnabled);
  connect(btnCancel, &QPushButton::clicked, &session, &TFtpSession::Cancel);
}

}  // namespace till::prog
