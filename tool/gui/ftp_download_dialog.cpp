/*
 * Builds the download dialog: a TfrmFTPListing in download mode that gets the given access, shows
 * only response sets and keeps the code table index, plus a status bar attached to the listing's
 * session.
 */
#include "tool/gui/ftp_download_dialog.h"

#include <QVBoxLayout>

#include "tool/gui/ftp_listing_frame.h"
#include "tool/gui/ftp_session.h"
#include "tool/gui/ftp_status_bar.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

TfmDownloadRsp::TfmDownloadRsp(const TFtpAccess& access, int codeTableIndex, const TOfflinePickers& pickers,
                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(TrText("Downloading the response set"));
  Browser = new TfrmFTPListing(TfrmFTPListing::bmDownload, pickers, this);
  Browser->SetAccess(access);
  Browser->SetResponseSetsOnly(true);
  Browser->SetCodeTableIndex(codeTableIndex);
  StatusBar = new TFtpStatusBar(this);
  StatusBar->Attach(Browser->Session());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Browser, 1);
  layout->addWidget(StatusBar);
  resize(620, 460);
}

void TfmDownloadRsp::reject() {
  // While the session is busy, Escape, Cancel or closing the window cancels the transfer and keeps
  // the dialog open; a reject once the session is idle closes it.
  if (Browser->Session().Busy()) {
    Browser->Session().Cancel();
    return;
  }
  QDialog::reject();
}

}  // namespace till::prog
