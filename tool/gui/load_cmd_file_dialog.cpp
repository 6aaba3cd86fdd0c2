/*
 * Shows a chosen command file read-only beside an FTP button frame. ChooseCommandFile asks the
 * setup's open-file picker for a .cmd file and loads it into logic_. Refresh then redraws the
 * entries and enables the FTP copy only when a file path is loaded. The FTP frame reads the path
 * through its CmdPath callback at the moment it needs it.
 */
#include "tool/gui/load_cmd_file_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/cmd_file_frame.h"
#include "tool/gui/ftp_buttons_frame.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

TfmLoadCmdFile::TfmLoadCmdFile(TOfflineSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
  setWindowTitle(TrText("Load the command file"));
  btnChoose = new QPushButton(TrText("Choose a command file"), this);
  connect(btnChoose, &QPushButton::clicked, this, &TfmLoadCmdFile::ChooseCommandFile);
  Contents = new TfrmCMDFile(this);
  // A loaded file is passed on as it is: its lines are not rearranged here.
  Contents->btnMoveUp->hide();
  Contents->btnMoveDown->hide();
  Ftp = new TfrmFTP(setup_, this);
  Ftp->CmdPath = [this] { return logic_.Path(); };
  auto* close = new QPushButton(TrText("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* side = new QVBoxLayout;
  side->addWidget(btnChoose);
  side->addWidget(Ftp);
  side->addStretch(1);
  side->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Contents, 1);
  layout->addLayout(side);
  resize(640, 400);
  // This call runs once at start so that the list and the copy button reflect logic_ before any
  // file is chosen.
  Refresh();
}

void TfmLoadCmdFile::Refresh() {
  Contents->ShowEntries(logic_.Entries(), -1, logic_.NameLabel());
  Ftp->SetCopyEnabled(!logic_.Path().empty());
}

void TfmLoadCmdFile::ChooseCommandFile() {
  const auto path = setup_.Pickers.OpenFile
                        ? setup_.Pickers.OpenFile({"Choose a command file", "Command File|*.cmd", "CMD", ""})
                        : std::nullopt;
  if (!path) return;
  try {
    logic_.Load(*path);
  } catch (const std::exception& e) {
    // The view is refreshed before the error box so that it matches logic_ after the failed load.
    Refresh();
    ShowMessageBox(e.what(), mkError);
    return;
  }
  Refresh();
}

}  // namespace till::prog
