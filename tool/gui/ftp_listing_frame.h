#pragma once
// TfrmFTPListing: the FTP browser of the upload and download dialogs. Connect with host, user
// and password, a listing of the current directory (up entry, folders, files), changing
// directories, making and removing folders, and in download mode getting and deleting files.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "tool/gui/offline_setup.h"
#include "tool/offline/ftp_listing.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace till::prog {

class TFtpClient;
class TFtpSession;

class TfrmFTPListing : public QWidget {
  Q_OBJECT

 public:
  enum Mode { bmUpload = 0, bmDownload = 1 };

  TfrmFTPListing(Mode mode, TOfflinePickers pickers, QWidget* parent = nullptr);

  void SetAccess(const TFtpAccess& access);
  void SetResponseSetsOnly(bool on) { responseSetsOnly_ = on; }
  void SetCodeTableIndex(int index) { codeTableIndex_ = index; }
  TFtpSession& Session() { return *session_; }
  Mode BrowseMode() const { return mode_; }
  const std::vector<TFtpListEntry>& Listing() const { return listing_; }

  // The commands; each reports its failure in a message box.
  void Connect();
  void Disconnect();
  bool ListDir();
  void Open(int row);  // double click or Enter
  void Back();
  void NewFolder();  // starts editing an entry "New Folder"
  void RemoveFolder();
  void DownloadSelected();
  void DeleteSelected();
  int SelectedRow() const;

  QLineEdit* eHost = nullptr;
  QLineEdit* eUser = nullptr;
  QLineEdit* ePassword = nullptr;
  QPushButton* btnConnect = nullptr;
  QPushButton* btnDisconnect = nullptr;
  QToolBar* tbFtp = nullptr;
  QAction *acBack = nullptr, *acNewFolder = nullptr, *acRemoveFolder = nullptr, *acDownload = nullptr,
          *acDelete = nullptr;
  QCheckBox* cbDeleteAfter = nullptr;
  QTreeWidget* lvFiles = nullptr;
  QMenu* pmFtp = nullptr;

 signals:
  void ConnectedChanged(bool connected);

 private:
  void UpdateControls();
  void Download(const std::string& name);
  void NewFolderNamed(QTreeWidgetItem* item);
  bool Work(const std::function<void(TFtpClient&)>& job);

  Mode mode_;
  TOfflinePickers pickers_;
  TFtpSession* session_ = nullptr;
  bool responseSetsOnly_ = false;
  int codeTableIndex_ = 1;
  std::vector<TFtpListEntry> listing_;
  QTreeWidgetItem* newFolder_ = nullptr;
};

}  // namespace till::prog
