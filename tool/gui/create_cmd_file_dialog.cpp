/*
 * Builds a command file by forwarding every user action to a TfmCreateCmdFileLogic; Refresh then
 * copies the logic's state back into every control. Four file-list pages and a command-file page
 * sit in a stacked widget indexed by the logic's current page, and the command-file page switches
 * between the contents list and the FTP frame. Logic calls that can throw are wrapped so the
 * exception's text is shown and the controls are refreshed. The serial field is driven key by key
 * through an event filter, not edited freely.
 */
#include "tool/gui/create_cmd_file_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/add_remove_file_frame.h"
#include "tool/gui/cmd_file_frame.h"
#include "tool/gui/display_text_dialog.h"
#include "tool/gui/ftp_buttons_frame.h"
#include "tool/gui/print_text_dialog.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The logic's setup is built from the mode and the parts of the offline setup it needs; aggregate
// initialisation is positional, so this order must follow the Setup members.
TfmCreateCmdFileLogic::Setup LogicSetup(CmdSetKind mode, const TOfflineSetup& setup) {
  return {mode, setup.EcrLogNo, setup.ModelName, setup.LineWidth, setup.CodeTableIndex};
}

}  // namespace

// logic_ is built from setup_, not from the moved-from parameter, which works because setup_ is
// declared before logic_ and members initialise in declaration order.
TfmCreateCmdFile::TfmCreateCmdFile(CmdSetKind mode, TOfflineSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), logic_(LogicSetup(mode, setup_)) {
  setWindowTitle(TrText("Create a command file"));

  auto* ecrData = new QGroupBox(TrText("ECR data"), this);
  eLogNo = new QLineEdit(Q(logic_.LogicalNumberText()), ecrData);
  eLogNo->setReadOnly(true);
  eSerial = new QLineEdit(ecrData);
  eSerial->installEventFilter(this);
  // Pasted text passes no key filter: take it only when it is a serial number.
  connect(eSerial, &QLineEdit::textEdited, this, [this](const QString& text) {
    try {
      // A rejected paste beeps and rewrites the field with the serial the logic still holds, so
      // the field never keeps text the logic refused.
      logic_.SetSerial(text.toStdString());
    } catch (const std::exception&) {
      QApplication::beep();
      eSerial->setText(Q(logic_.Serial()));
    }
  });
  eModel = new QLineEdit(Q(setup_.ModelName), ecrData);
  eModel->setReadOnly(true);
  auto* ecrForm = new QFormLayout(ecrData);
  ecrForm->addRow(TrText("Logical number:"), eLogNo);
  ecrForm->addRow(TrText("Serial number:"), eSerial);
  ecrForm->addRow(TrText("Model:"), eModel);

  tbNew = new QToolButton(this);
  tbNew->setText(TrText("New command file"));
  tbNew->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(tbNew, &QToolButton::clicked, this, &TfmCreateCmdFile::NewCommandFile);

  lblPageTitle = new QLabel(this);
  QFont bold = lblPageTitle->font();
  bold.setBold(true);
  lblPageTitle->setFont(bold);

  Pages = new QStackedWidget(this);
  // Pages 0 to 3 are file lists in index order, so a logic page number is both the FileLists slot
  // and the stacked index; the command-file page added after them gets index 4. Each lambda
  // captures its own page, so one slot serves all four lists.
  for (int page = 0; page < 4; ++page) {
    auto* holder = new QWidget(Pages);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    FileLists[std::size_t(page)] = new TfrmAddRemoveFile(holder);
    holderLayout->addWidget(FileLists[std::size_t(page)], 1);
    connect(FileLists[std::size_t(page)], &TfrmAddRemoveFile::AddClicked, this,
            [this, page] { AddFiles(page); });
    connect(FileLists[std::size_t(page)], &TfrmAddRemoveFile::RemoveClicked, this,
            [this, page](int row) { RemoveFile(page, row); });
    // Only the additional-files page gets the print-text button, and PrintText adds its saved file
    // to that page's list.
    if (page == TfmCreateCmdFileLogic::pgAdditional) {
      btnPrintText = new QPushButton(TrText("Creating a text to be printed by the ECR..."), holder);
      connect(btnPrintText, &QPushButton::clicked, this, &TfmCreateCmdFile::PrintText);
      holderLayout->addWidget(btnPrintText, 0, Qt::AlignLeft);
    }
    Pages->addWidget(holder);
  }

  // The command file page: the create button, the side switches, the contents list with its
  // buttons or the FTP buttons.
  auto* cmdPage = new QWidget(Pages);
  btnCreate = new QPushButton(TrText("Creating a command file"), cmdPage);
  btnContents = new QPushButton(TrText("Command file contents"), cmdPage);
  btnFtp = new QPushButton(TrText("FTP"), cmdPage);
  SideViews = new QStackedWidget(cmdPage);
  auto* contentsPage = new QWidget(SideViews);
  Contents = new TfrmCMDFile(contentsPage);
  btnDisplay = new QPushButton(TrText("Display text..."), contentsPage);
  btnStop = new QPushButton(TrText("STOP"), contentsPage);
  btnStop->setToolTip(TrText("Setting a command for stopping the command file execution"));
  btnRecord = new QPushButton(TrText("Recording the command file"), contentsPage);
  auto* contentButtons = new QHBoxLayout;
  contentButtons->addWidget(btnDisplay);
  contentButtons->addWidget(btnStop);
  contentButtons->addStretch(1);
  contentButtons->addWidget(btnRecord);
  auto* contentsLayout = new QVBoxLayout(contentsPage);
  contentsLayout->setContentsMargins(0, 0, 0, 0);
  contentsLayout->addWidget(Contents, 1);
  contentsLayout->addLayout(contentButtons);
  Ftp = new TfrmFTP(setup_, SideViews);
  // The path is asked for when FTP needs it, so the frame sees the contents list's saved path at
  // that moment, not at construction.
  Ftp->CmdPath = [this] { return logic_.Contents().SavedPath(); };
  SideViews->addWidget(contentsPage);
  SideViews->addWidget(Ftp);
  auto* side = new QVBoxLayout;
  // Each side button is widened by 8 pixels over its size hint, e.g. a hint of 120 gives a minimum
  // of 128.
  for (QPushButton* b : {btnCreate, btnContents, btnFtp}) b->setMinimumWidth(b->sizeHint().width() + 8);
  side->addWidget(btnCreate);
  side->addWidget(btnContents);
  side->addWidget(btnFtp);
  side->addStretch(1);
  auto* cmdLayout = new QHBoxLayout(cmdPage);
  cmdLayout->setContentsMargins(0, 0, 0, 0);
  cmdLayout->addLayout(side);
  cmdLayout->addWidget(SideViews, 1);
  Pages->addWidget(cmdPage);

  connect(btnCreate, &QPushButton::clicked, this, &TfmCreateCmdFile::CreateCommandFile);
  connect(btnContents, &QPushButton::clicked, this, [this] {
    logic_.ShowView(TfmCreateCmdFileLogic::SideView::Contents);
    Refresh();
  });
  connect(btnFtp, &QPushButton::clicked, this, [this] {
    logic_.ShowView(TfmCreateCmdFileLogic::SideView::Ftp);
    Refresh();
  });
  connect(btnDisplay, &QPushButton::clicked, this, &TfmCreateCmdFile::DisplayText);
  connect(btnStop, &QPushButton::clicked, this, &TfmCreateCmdFile::InsertStop);
  connect(btnRecord, &QPushButton::clicked, this, &TfmCreateCmdFile::RecordCommandFile);
  connect(Contents->btnMoveUp, &QPushButton::clicked, this, &TfmCreateCmdFile::MoveUp);
  connect(Contents->btnMoveDown, &QPushButton::clicked, this, &TfmCreateCmdFile::MoveDown);
  // Selection changes update only the logic and the move buttons; a full Refresh here would
  // rebuild the list the user is clicking in.
  connect(Contents, &TfrmCMDFile::SelectionChanged, this, [this](int row) {
    logic_.Contents().Select(row);
    Contents->btnMoveUp->setEnabled(logic_.Contents().CanMoveUp());
    Contents->btnMoveDown->setEnabled(logic_.Contents().CanMoveDown());
  });

  btnBack = new QPushButton(TrText("Back page"), this);
  btnNext = new QPushButton(TrText("Next page"), this);
  auto* close = new QPushButton(TrText("Close"), this);
  connect(btnBack, &QPushButton::clicked, this, &TfmCreateCmdFile::BackPage);
  connect(btnNext, &QPushButton::clicked, this, &TfmCreateCmdFile::NextPage);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // With no auto-default button, Return does not press Back, Next, Close, Create or Record.
  for (QPushButton* b : {btnBack, btnNext, close, btnCreate, btnRecord}) b->setAutoDefault(false);
  auto* navigation = new QHBoxLayout;
  navigation->addWidget(btnBack);
  navigation->addWidget(btnNext);
  navigation->addStretch(1);
  navigation->addWidget(close);

  auto* top = new QHBoxLayout;
  top->addWidget(ecrData, 1);
  top->addWidget(tbNew, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lblPageTitle);
  layout->addWidget(Pages, 1);
  layout->addLayout(navigation);
  resize(640, 480);
  // Refresh runs once before the dialog shows, so every control starts from the logic's initial
  // state.
  Refresh();
  eSerial->setFocus();
}

void TfmCreateCmdFile::Refresh() {
  const int page = logic_.CurrentPage();
  Pages->setCurrentIndex(page);
  lblPageTitle->setText(TrText(TfmCreateCmdFileLogic::PageTitle(page)));
  // The field is written only when it differs, so a refresh does not move the cursor when the text
  // already matches the logic.
  if (eSerial->text().toStdString() != logic_.Serial()) eSerial->setText(Q(logic_.Serial()));
  for (int i = 0; i < 4; ++i) FileLists[std::size_t(i)]->ShowFiles(logic_.Files(i));
  btnBack->setEnabled(logic_.BackEnabled());
  btnNext->setEnabled(logic_.NextEnabled());
  btnCreate->setEnabled(logic_.CreateEnabled());
  btnContents->setEnabled(logic_.SideSwitchesEnabled());
  btnFtp->setEnabled(logic_.SideSwitchesEnabled());
  btnDisplay->setEnabled(logic_.DisplayEnabled());
  btnStop->setEnabled(logic_.StopEnabled());
  btnRecord->setEnabled(logic_.SaveEnabled());
  Ftp->SetCopyEnabled(logic_.FtpCopyEnabled());
  // SideViews index 0 is the contents page and 1 the FTP frame, in the order they were added.
  SideViews->setCurrentIndex(logic_.View() == TfmCreateCmdFileLogic::SideView::Ftp ? 1 : 0);
  const TCmdContentsList& list = logic_.Contents();
  Contents->ShowEntries(list.Entries(), list.Selected(), list.NameLabel());
  Contents->btnMoveUp->setEnabled(list.CanMoveUp());
  Contents->btnMoveDown->setEnabled(list.CanMoveDown());
}

void TfmCreateCmdFile::ShowError(const std::exception& e) {
  // The refresh after the message shows whatever state the logic kept after the failed call.
  ShowMessageBox(e.what(), mkError);
  Refresh();
}

bool TfmCreateCmdFile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eSerial) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // typed stays 0 for keys the logic does not handle; a printable non-ASCII character reaches
      // the logic as '?', so it always gets one byte per key.
      char typed = 0;
      if (key->key() == Qt::Key_Backspace)
        typed = '\b';
      else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        typed = '\r';
      else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        typed = key->text().at(0).unicode() < 128 ? key->text().at(0).toLatin1() : '?';
      if (typed == 0) return QDialog::eventFilter(watched, event);  // cursor keys, Tab
      // Each handled key is consumed and the field rewritten from the logic, so the field shows
      // the text SerialKey left.
      if (!logic_.SerialKey(typed)) QApplication::beep();
      eSerial->setText(Q(logic_.Serial()));
      return true;
    }
    if (event->type() == QEvent::FocusOut) {
      // Losing focus hands the serial to LeaveSerial and shows its result; the event still goes on
      // so the line edit does its own focus-out handling.
      logic_.LeaveSerial();
      eSerial->setText(Q(logic_.Serial()));
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmCreateCmdFile::NextPage() {
  try {
    logic_.NextPage();
  } catch (const std::exception& e) {
    // Returning the void call keeps the error path from running the Refresh below a second time.
    return ShowError(e);
  }
  Refresh();
}

void TfmCreateCmdFile::BackPage() {
  try {
    logic_.BackPage();
  } catch (const std::exception& e) {
    return ShowError(e);
  }
  Refresh();
}

void TfmCreateCmdFile::AddFiles(int page) {
  // Without an OpenFiles picker no files can be chosen, so Add does nothing.
  if (!setup_.Pickers.OpenFiles) return;
  const auto names = setup_.Pickers.OpenFiles("Add", "TextFile|*.txt");
  std::vector<std::filesystem::path> paths(names.begin(), names.end());
  // Each warning the logic returns gets its own message box before the lists are redrawn.
  for (const auto& warning : logic_.AddFiles(page, paths)) ShowMessageBox(warning, mkWarning);
  Refresh();
}

void TfmCreateCmdFile::RemoveFile(int page, int row) {
  logic_.RemoveFile(page, row);
  Refresh();
}

void TfmCreateCmdFile::PrintText() {
  TfmPrintText dialog(setup_.LineWidth, setup_.Pickers, this);
  // A cancelled or unsaved text adds nothing; a saved text file is added to the additional page
  // just like a picked file.
  if (dialog.exec() != QDialog::Accepted || !dialog.SavedPath()) return;
  for (const auto& warning : logic_.AddFiles(TfmCreateCmdFileLogic::pgAdditional, {*dialog.SavedPath()}))
    ShowMessageBox(warning, mkWarning);
  Refresh();
}

void TfmCreateCmdFile::CreateCommandFile() {
  // The serial number is taken as the field shows it, padded as when the field is left.
  logic_.LeaveSerial();
  std::string warning;
  try {
    // A thrown error stops here; a returned warning is shown only after Refresh, so the dialog
    // behind the message already shows the new state.
    warning = logic_.CreateCommandFile();
  } catch (const std::exception& e) {
    return ShowError(e);
  }
  Refresh();
  if (!warning.empty()) {
    ShowMessageBox(warning, mkWarning);
    eSerial->setFocus();
  }
}

void TfmCreateCmdFile::DisplayText() {
  TfmDisplayText dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // The text and the sound flag are read from the dialog's controls after it closed; the dialog
    // object lives until this function returns.
    logic_.InsertDisplayText(dialog.eText->text().toStdString(), dialog.cbSound->isChecked());
  } catch (const std::exception& e) {
    return ShowError(e);
  }
  Refresh();
}

void TfmCreateCmdFile::InsertStop() {
  logic_.InsertStop();
  Refresh();
}

void TfmCreateCmdFile::RecordCommandFile() {
  // With no Folder picker, or a cancelled choice, nothing is recorded.
  const auto folder = setup_.Pickers.Folder ? setup_.Pickers.Folder("Choose a folder") : std::nullopt;
  if (!folder) return;
  try {
    logic_.RecordCommandFile(*folder);
  } catch (const std::exception& e) {
    return ShowError(e);
  }
  Refresh();
}

void TfmCreateCmdFile::NewCommandFile() {
  // When the logic returns false the dialog stays as it is, with no refresh and no focus change.
  if (!logic_.NewCommandFile()) return;
  Refresh();
  eSerial->setFocus();
}

void TfmCreateCmdFile::MoveUp() {
  // The move acts on the logic's selected entry; Refresh then redraws the list with the selection
  // the logic reports.
  logic_.Contents().MoveUp();
  Refresh();
}

void TfmCreateCmdFile::MoveDown() {
  logic_.Contents().MoveDown();
  Refresh();
}

}  // namespace till::prog
