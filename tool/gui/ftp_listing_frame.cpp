/*
 * An FTP browser widget with host, user and password fields, Connect and Disconnect, a tool bar
 * and pop-up menu of folder and file commands, and a list of the current directory. Every server
 * call goes through Work, which runs a job on the TFtpSession, refreshes the enabled state and
 * reports a failure unless it was cancelled. A successful change is usually followed by ListDir,
 * which rebuilds listing_ and the list in the same order, so a list row is an index into listing_.
 * The mode chosen at construction shows either the download and delete commands or the folder
 * commands, and UpdateControls empties the list whenever the session is not connected.
 */
#include "tool/gui/ftp_listing_frame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/ftp_session.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/offline/ftp_host_text.h"
#include "tool/offline/ftp_transfers.h"

namespace till::prog {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The cursor is restored whenever the guard leaves scope, including when an exception is thrown.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Enter on the list opens the entry, as a double click does.
class EnterOpens : public QObject {
 public:
  EnterOpens(TfrmFTPListing* frame) : QObject(frame), frame_(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter opens only a selected row, and only when no persistent editor is open on the current
      // item; returning true keeps the list from handling Enter itself.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && frame_->SelectedRow() >= 0 &&
          !frame_->lvFiles->isPersistentEditorOpen(frame_->lvFiles->currentItem())) {
        frame_->Open(frame_->SelectedRow());
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TfrmFTPListing* frame_;
};

}  // namespace

TfrmFTPListing::TfrmFTPListing(Mode mode, TOfflinePickers pickers, QWidget* parent)
    : QWidget(parent), mode_(mode), pickers_(std::move(pickers)) {
  session_ = new TFtpSession(this);
  eHost = new QLineEdit(this);
  eUser = new QLineEdit(this);
  ePassword = new QLineEdit(this);
  ePassword->setEchoMode(QLineEdit::Password);
  btnConnect = new QPushButton(TrText("Connect"), this);
  btnDisconnect = new QPushButton(TrText("Disconnect"), this);
  connect(btnConnect, &QPushButton::clicked, this, &TfrmFTPListing::Connect);
  connect(btnDisconnect, &QPushButton::clicked, this, &TfrmFTPListing::Disconnect);

  auto* access = new QHBoxLayout;
  auto* form = new QFormLayout;
  form->addRow(TrText("Host:"), eHost);
  form->addRow(TrText("User:"), eUser);
  form->addRow(TrText("Password:"), ePassword);
  access->addLayout(form, 1);
  auto* connectButtons = new QVBoxLayout;
  connectButtons->addWidget(btnConnect);
  connectButtons->addWidget(btnDisconnect);
  connectButtons->addStretch(1);
  access->addLayout(connectButtons);

  tbFtp = new QToolBar(this);
  acBack = tbFtp->addAction(TrText("Back"), this, &TfrmFTPListing::Back);
  acNewFolder = tbFtp->addAction(TrText("New Folder"), this, &TfrmFTPListing::NewFolder);
  acRemoveFolder = tbFtp->addAction(TrText("Remove Folder"), this, &TfrmFTPListing::RemoveFolder);
  acDownload = tbFtp->addAction(TrText("Download File"), this, &TfrmFTPListing::DownloadSelected);
  acDelete = tbFtp->addAction(TrText("Delete file"), this, &TfrmFTPListing::DeleteSelected);
  cbDeleteAfter = new QCheckBox(TrText("Delete file after download"), this);
  auto* tools = new QHBoxLayout;
  tools->addWidget(tbFtp, 1);
  tools->addWidget(cbDeleteAfter);

  lvFiles = new QTreeWidget(this);
  lvFiles->setRootIsDecorated(false);
  lvFiles->setColumnCount(4);
  lvFiles->setHeaderLabels({TrText("Name"), TrText("Size (bytes)"), TrText("Type"), TrText("Modified")});
  lvFiles->header()->resizeSection(0, 200);
  lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter is parented to this frame, so it is deleted with it.
  lvFiles->installEventFilter(new EnterOpens(this));
  connect(lvFiles, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { Open(lvFiles->indexOfTopLevelItem(item)); });
  connect(lvFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    // Only the placeholder item from NewFolder triggers this, once its name is edited. ListDir and
    // NewFolder block signals while adding items, so building the list never fires it.
    if (item == newFolder_) NewFolderNamed(item);
  });
  pmFtp = new QMenu(this);
  for (QAction* a : {acBack, acNewFolder, acRemoveFolder, acDownload, acDelete}) pmFtp->addAction(a);
  lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvFiles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmFtp->popup(lvFiles->viewport()->mapToGlobal(at)); });

  // Upload mode moves command sets in: no download or delete. Download mode takes responses
  // out: no folder work.
  const bool download = mode_ == bmDownload;
  acDownload->setVisible(download);
  acDelete->setVisible(download);
  cbDeleteAfter->setVisible(download);
  acNewFolder->setVisible(!download);
  acRemoveFolder->setVisible(!download);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(access);
  layout->addLayout(tools);
  layout->addWidget(lvFiles, 1);

  // Both signals re-run UpdateControls, so the controls follow the session's busy and connected
  // state.
  connect(session_, &TFtpSession::BusyChanged, this, [this] { UpdateControls(); });
  connect(session_, &TFtpSession::Disconnected, this, [this] { UpdateControls(); });
  UpdateControls();
}

void TfrmFTPListing::SetAccess(const TFtpAccess& access) {
  eHost->setText(Q(access.Host));
  eUser->setText(Q(access.User));
  ePassword->setText(Q(access.Password));
}

void TfrmFTPListing::UpdateControls() {
  const bool connected = session_->IsConnected();
  const bool idle = !session_->Busy();
  // The access fields and Connect are usable only while disconnected and idle, and everything
  // below only while connected and idle, so nothing can start during a transfer.
  for (QWidget* w : {static_cast<QWidget*>(eHost), static_cast<QWidget*>(eUser),
                     static_cast<QWidget*>(ePassword), static_cast<QWidget*>(btnConnect)})
    w->setEnabled(!connected && idle);
  btnDisconnect->setEnabled(connected && idle);
  lvFiles->setEnabled(connected && idle);
  tbFtp->setEnabled(connected && idle);
  pmFtp->setEnabled(connected && idle);
  cbDeleteAfter->setEnabled(connected && idle);
  // A lost connection empties the list and listing_, so SelectedRow and Open cannot act on stale
  // entries.
  if (!connected) {
    lvFiles->clear();
    listing_.clear();
    newFolder_ = nullptr;
  }
  // Emitted on every update, not only when the state actually changes.
  emit ConnectedChanged(connected);
}

bool TfrmFTPListing::Work(const std::function<void(TFtpClient&)>& job) {
  const auto outcome = session_->Run(job);
  // The controls are updated before any error box, so the box appears over the session's current
  // state.
  UpdateControls();
  if (!outcome.Ok && !outcome.Cancelled) ShowMessageBox(outcome.Error, mkError);
  return outcome.Ok;
}

void TfrmFTPListing::Connect() {
  // Only the host is trimmed; the user name and password are used as typed.
  const std::string host = eHost->text().trimmed().toStdString();
  const std::string user = eUser->text().toStdString();
  const std::string password = ePassword->text().toStdString();
  if (Work([&](TFtpClient& ftp) {
        ApplyFtpAccess(ftp, host, user, password);
        ftp.Connect();
      }))
    ListDir();
}

void TfrmFTPListing::Disconnect() {
  session_->Disconnect();
  UpdateControls();
}

bool TfrmFTPListing::ListDir() {
  std::vector<std::string> lines;
  // On failure, listing_ and the list keep their previous contents.
  if (!Work([&lines](TFtpClient& ftp) { lines = ftp.List(); })) return false;
  listing_ = BuildListing(lines, responseSetsOnly_);
  // Blocking signals keeps item insertion from reaching the itemChanged handler.
  const QSignalBlocker quiet(lvFiles);
  lvFiles->clear();
  newFolder_ = nullptr;
  for (const auto& entry : listing_) {
    const bool up = entry.kind == TFtpListEntry::Kind::Up;
    auto* item = new QTreeWidgetItem(
        lvFiles, {Q(up ? std::string("..") : entry.name), up ? QString() : QString::number(entry.size),
                  TrText(entry.TypeText()), up ? QString() : Q(entry.modified)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  return true;
}

int TfrmFTPListing::SelectedRow() const {
  QTreeWidgetItem* item = lvFiles->currentItem();
  // A current item that is not selected counts as no selection. A row past listing_, such as the
  // unnamed new folder item, gives -1.
  if (!item || !item->isSelected()) return -1;
  const int row = lvFiles->indexOfTopLevelItem(item);
  return row < int(listing_.size()) ? row : -1;
}

void TfrmFTPListing::Open(int row) {
  if (row < 0 || row >= int(listing_.size())) return;
  const TFtpListEntry entry = listing_[std::size_t(row)];
  // The up entry goes back one level, as Back does.
  if (entry.kind == TFtpListEntry::Kind::Up) return Back();
  // A name without a dot is treated as a folder and entered: "RSP" opens as a directory, while
  // "A.RSP" is a file.
  if (entry.name.find('.') == std::string::npos) {
    // A change that fails lists nothing: its text ("...---name") says why.
    if (Work([&entry](TFtpClient& ftp) { ftp.ChangeDir(entry.name); })) ListDir();
    return;
  }
  // In upload mode, opening a file does nothing.
  if (mode_ != bmDownload) return;
  if (ShowMessageBox("Are you sure you want to download the file?", mkQuestion, MessageButtons::YesNo) !=
      MessageResult::Yes)
    return;
  Download(entry.name);
}

void TfrmFTPListing::Back() {
  if (Work([](TFtpClient& ftp) { ftp.ChangeDirUp(); })) ListDir();
}

void TfrmFTPListing::NewFolder() {
  // The placeholder is not in listing_, so SelectedRow and the folder commands ignore it until
  // ListDir replaces it.
  auto* item = new QTreeWidgetItem({"New Folder", QString(), TrText("File Folder"), QString()});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  {
    const QSignalBlocker quiet(lvFiles);
    // Added with signals blocked so that itemChanged fires only after the user edits the name.
    lvFiles->addTopLevelItem(item);
  }
  newFolder_ = item;
  lvFiles->setCurrentItem(item);
  lvFiles->editItem(item, 0);
}

void TfrmFTPListing::NewFolderNamed(QTreeWidgetItem* item) {
  // Cleared first, so a later change to the same item does not make a second folder.
  newFolder_ = nullptr;
  const std::string name = item->text(0).trimmed().toStdString();
  if (!name.empty()) Work([&name](TFtpClient& ftp) { ftp.MakeDir(name); });
  // The listing is rebuilt whether or not a folder was made, which also drops the placeholder when
  // the listing succeeds.
  ListDir();
}

void TfrmFTPListing::RemoveFolder() {
  const int row = SelectedRow();
  // Only folder entries can be removed this way; files and the up entry are ignored.
  if (row < 0 || listing_[std::size_t(row)].kind != TFtpListEntry::Kind::Folder) return;
  const std::string name = listing_[std::size_t(row)].name;
  if (ShowMessageBox("Are you sure you want to delete the folder?", mkWarning, MessageButtons::YesNo) !=
      MessageResult::Yes)
    return;
  if (Work([&name](TFtpClient& ftp) { ftp.RemoveDir(name); })) ListDir();
}

void TfrmFTPListing::DownloadSelected() {
  const int row = SelectedRow();
  if (row < 0 || listing_[std::size_t(row)].kind != TFtpListEntry::Kind::File) return;
  Download(listing_[std::size_t(row)].name);
}

void TfrmFTPListing::Download(const std::string& name) {
  // The target folder is chosen before anything is transferred, and a cancelled choice stops the
  // download.
  const auto folder = pickers_.Folder ? pickers_.Folder("Choose a folder") : std::nullopt;
  if (!folder) return;
  const bool deleteAfter = cbDeleteAfter->isChecked();
  // The code table and the delete flag are read before the job runs, so the job uses these values.
  const int codeTable = codeTableIndex_;
  std::string outcome;
  bool ok = false;
  {
    // The busy cursor lasts only for the transfer and is gone before any message box.
    BusyCursor busy;
    ok = Work([&](TFtpClient& ftp) { outcome = DownloadFile(ftp, name, *folder, codeTable, deleteAfter); });
  }
  if (!ok) return;
  // After a delete-after-download, the list is rebuilt so the removed file disappears.
  if (deleteAfter) ListDir();
  ShowMessageBox(outcome, mkInformation);
}

void TfrmFTPListing::DeleteSelected() {
  const int row = SelectedRow();
  // Only file entries can be deleted; folders and the up entry are ignored.
  if (row < 0 || listing_[std::size_t(row)].kind != TFtpListEntry::Kind::File) return;
  const std::string name = listing_[std::size_t(row)].name;
  if (ShowMessageBox("Are you sure you want to delete the file " + name + " on the FTP server?", mkWarning,
                     MessageButtons::YesNo) != MessageResult::Yes)
    return;
  if (Work([&name](TFtpClient& ftp) { ftp.Delete(name); })) ListDir();
}

}  // namespace till::prog
