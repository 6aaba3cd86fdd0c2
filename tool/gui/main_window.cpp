/*
 * Builds and drives the main window over TfmMainLogic. The constructor lays out a page list beside
 * a tab widget whose tabs are hidden, with the navigator below and a permanent status label. It
 * then restores the window's place, loads the settings and builds the pages. RebuildPages is the
 * one path by which pages change: it drops every view, runs a build step on the logic and makes
 * one TFrameView per logic page. Most menu commands first post the current page's pending edit,
 * then call the logic and turn its exceptions into message boxes. The offline dialogs get a
 * TOfflineSetup copied from the settings, with a callback that writes FTP changes back.
 */
#include "tool/gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "common/message_box.h"
#include "tool/gui/choose_ecr_model_dialog.h"
#include "tool/gui/con_cfg_dialog.h"
#include "tool/gui/create_cmd_file_dialog.h"
#include "tool/gui/data_navigator.h"
#include "tool/gui/db_grid.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/ftp_download_dialog.h"
#include "tool/gui/ftp_settings_dialog.h"
#include "tool/gui/help_menu.h"
#include "tool/gui/load_cmd_file_dialog.h"
#include "tool/gui/mem_table_model.h"
#include "tool/gui/tillprog_icon.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/offline/sd_card.h"
#include "tool/pages/page_catalog.h"
#include "tool/shell/window_place.h"

namespace till::prog {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

const char* const kCsvFilter = "CSV files (*.csv)|*.CSV|All files (*.*)|*.*";

// Restores the cursor in its destructor, so an early return or an exception inside the scope never
// leaves the wait cursor on.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// host_ is declared before logic_, so it is built first and logic_ can take a reference to it; a
// null host is replaced by a plain GuiFrameHost.
TfmMain::TfmMain(std::string iniPath, std::unique_ptr<GuiFrameHost> host, QWidget* parent)
    : QMainWindow(parent),
      host_(host ? std::move(host) : std::make_unique<GuiFrameHost>()),
      logic_(*host_, std::move(iniPath)) {
  // Registers the page types before LoadSettings and BuildPages below run.
  RegisterAllPages();
  host_->SetLogic(&logic_);
  host_->SetWindow(this);
  // Before a progress run each view detaches, so its grid shows no rows while the run changes the
  // tables; the navigator's buttons are refreshed to match.
  host_->ProgressRunner().BeforeRun = [this] {
    for (auto* view : views_) view->Detach();
    Navigator->UpdateButtons();
  };
  // After the run the views attach again and read the tables afresh.
  host_->ProgressRunner().AfterRun = [this] {
    for (auto* view : views_) view->Attach();
    Navigator->UpdateButtons();
  };
  // Only the current page's view is reloaded; other pages keep their grids until they are
  // reloaded.
  host_->OnTableChanged = [this] {
    if (auto* view = CurrentView()) view->Reload();
  };

  SetApplicationTitle(logic_.BaseTitle());
  setWindowTitle(Q(logic_.BaseTitle()));
  setWindowIcon(TillprogIcon());
  // One number format for the whole run, whatever the desktop's regional settings say.
  QLocale::setDefault(QLocale::c());

  auto* central = new QWidget(this);
  PageControl = new QTabWidget(central);
  // Up to 15 pages: as tabs their titles would be cut; the list shows each in full.
  PageControl->tabBar()->hide();
  PageControl->setDocumentMode(true);
  PageList = new QListWidget(central);
  PageList->setObjectName("PageList");
  PageList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  Navigator = new TDataNavigator(central);
  auto* pages = new QHBoxLayout;
  pages->setSpacing(4);
  pages->addWidget(PageList);
  pages->addWidget(PageControl, 1);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 0);
  layout->setSpacing(2);
  layout->addLayout(pages, 1);
  layout->addWidget(Navigator);
  setCentralWidget(central);
  StatusPanel = new QLabel(this);
  // 350 pixels, or the whole text where the desktop's font needs more.
  StatusPanel->setMinimumWidth(350);
  // Permanent: the hints of menus and buttons show beside it, never instead of it.
  statusBar()->addPermanentWidget(StatusPanel);
  // The tab index and the list row are kept in step; each handler only moves the other widget when
  // it differs, so the two signals do not echo back and forth.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (PageList->currentRow() != index) PageList->setCurrentRow(index);
    PageChanged();
  });
  // Row -1, which a cleared list reports, is ignored.
  connect(PageList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && PageControl->currentIndex() != row) PageControl->setCurrentIndex(row);
  });

  // Starts from the Qt pickers, then routes the folder, open and save dialogs through host_.
  Pickers = QtOfflinePickers(this);
  Pickers.Folder = [this](const std::string& title) { return host_->FolderName(title); };
  Pickers.OpenFile = [this](const TFileDialogRequest& request) { return host_->OpenFileName(request); };
  Pickers.SaveFile = [this](const TFileDialogRequest& request) { return host_->SaveFileName(request); };
  BuildMenus();
  RestorePlace();

  // Settings are loaded before the pages are built.
  logic_.LoadSettings();
  // A password that cannot be read is said once; everything else works without it.
  if (!logic_.Settings.Warning.empty()) ShowMessageBox(logic_.Settings.Warning, mkWarning);
  // The build runs inside RebuildPages, so a throw becomes an error message and the window still
  // opens with the pages built so far.
  RebuildPages([this] { logic_.BuildPages(); });
  UpdateStatus();
}

TfmMain::~TfmMain() {
  // The views refer to the pages' frames, which the logic frees after this body.
  ClearViews();
}

void TfmMain::BuildMenus() {
  miFile = menuBar()->addMenu(TrText("File"));
  // Every file command works on the current page.
  miNew = miFile->addAction(TrText("New"), QKeySequence("Ctrl+N"), this, &TfmMain::FileNew);
  miLoad = miFile->addAction(TrText("Load"), QKeySequence("Ctrl+O"), this, &TfmMain::FileLoad);
  miSave = miFile->addAction(TrText("Save"), QKeySequence("Ctrl+S"), this, &TfmMain::FileSave);
  miSaveAs = miFile->addAction(TrText("Save as..."), this, &TfmMain::FileSaveAs);
  miFile->addSeparator();
  miSnapshot = miFile->addAction(TrText("Snapshot of this ECR..."), this, &TfmMain::SnapshotOfThisEcr);
  miCompareSnapshot =
      miFile->addAction(TrText("Compare with snapshot..."), this, &TfmMain::CompareWithSnapshotFolder);
  miFile->addSeparator();
  // Exit goes through close, so closeEvent still saves the settings and the window's place.
  miExit = miFile->addAction(TrText("Exit"), this, &QWidget::close);

  miFtpSd = menuBar()->addMenu(TrText("FTP/SD card"));
  miCreateReportCmd =
      miFtpSd->addAction(TrText("Create report CMD file"), this, [this] { CreateCmdFile(0); });
  miCreateProgrammingCmd =
      miFtpSd->addAction(TrText("Create programming CMD file"), this, [this] { CreateCmdFile(1); });
  miCreateCmd = miFtpSd->addAction(TrText("Create CMD file"), this, [this] { CreateCmdFile(2); });
  miLoadCmd = miFtpSd->addAction(TrText("Load CMD file"), this, &TfmMain::LoadCmdFile);
  miFtpSettings = miFtpSd->addAction(TrText("FTP settings..."), this, &TfmMain::FtpSettings);
  miDownloadRsp = miFtpSd->addAction(TrText("Download RSP file"), this, &TfmMain::DownloadRspFile);
  miImportSd = miFtpSd->addAction(TrText("Import from SD card"), this, &TfmMain::ImportFromSdCard);
  // Hidden until RebuildPages finds a model with an FTP/SD path.
  miFtpSd->menuAction()->setVisible(false);

  miConfiguration = menuBar()->addMenu(TrText("Configuration"));
  miEcrServer = miConfiguration->addAction(TrText("ECR Server"), this, &TfmMain::ConfigureServer);
  miEcrModel = miConfiguration->addAction(TrText("ECR model"), this, &TfmMain::ChooseModel);
  miEcrLogNo = miConfiguration->addAction(TrText("ECR Log. No."), this, &TfmMain::AskEcrLogNo);

  miHelp = menuBar()->addMenu(TrText("Help"));
  miAbout = miHelp->addAction(TrText("About..."), this, &TfmMain::About);
  // The manual is looked up by the current tab's text, which is still set although the tab bar is
  // hidden.
  AddManualToHelpMenu(miHelp, [this] { return PageControl->tabText(PageControl->currentIndex()); });
}

int TfmMain::PageCount() const { return int(views_.size()); }

TFrameView* TfmMain::ViewAt(int page) const {
  // Gives null for an out-of-range page, e.g. index -1 when no page exists, so callers test the
  // result.
  return page >= 0 && page < PageCount() ? views_[std::size_t(page)] : nullptr;
}

TFrameView* TfmMain::CurrentView() const { return ViewAt(PageControl->currentIndex()); }

// place keeps its default value when the file cannot be read.
void TfmMain::RestorePlace() {
  WindowPlace place;
  try {
    place = LoadWindowPlace(logic_.IniPath());
  } catch (const std::exception&) {
    // An unreadable settings file is reported when the settings are read; here it only means
    // that the window opens at its default place.
  }
  // A 1024x768 area is used when no primary screen is reported.
  QRect free(0, 0, 1024, 768);
  if (const QScreen* screen = QApplication::primaryScreen()) free = screen->availableGeometry();
  const WindowRect r =
      PlaceOnScreen(place.Normal, WindowRect{free.x(), free.y(), free.width(), free.height()});
  setGeometry(r.Left, r.Top, r.Width, r.Height);
  // Maximized is applied after the normal rectangle is set, so restoring the window returns it to
  // that rectangle.
  if (place.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmMain::SavePlace() {
  WindowPlace place;
  // While maximized, normalGeometry gives the restored size, which is the one worth saving;
  // geometry is the fallback when it is invalid.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  place.Normal = WindowRect{normal.x(), normal.y(), normal.width(), normal.height()};
  place.Maximized = isMaximized();
  SaveWindowPlace(logic_.IniPath(), place);
}

void TfmMain::ClearViews() {
  // The navigator is released first, since it refers to a view deleted below.
  Navigator->SetView(nullptr);
  const QSignalBlocker quietList(PageList);
  PageList->clear();
  // Blocked signals keep currentChanged from calling PageChanged while the pages are half removed.
  const QSignalBlocker quiet(PageControl);
  while (PageControl->count() > 0) {
    QWidget* page = PageControl->widget(0);
    PageControl->removeTab(0);
    // removeTab does not delete the page widget, so it is deleted here.
    delete page;
  }
  views_.clear();
}

void TfmMain::RebuildPages(const std::function<void()>& build) {
  // The old views go before the build, since the build may free the frames they refer to.
  ClearViews();
  std::string failure;
  try {
    build();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The pages built before a failure stay.
  {
    const QSignalBlocker quiet(PageControl);
    const QSignalBlocker quietList(PageList);
    // Views are made for whatever pages the logic holds after the build, whether it finished or
    // not.
    for (auto& page : logic_.Pages()) {
      auto* view = new TFrameView(*page.Frame);
      views_.push_back(view);
      PageControl->addTab(view, TrText(page.Caption));
      PageList->addItem(TrText(page.Caption));
    }
    // With the signals blocked, the list row is synced to the tab by hand.
    PageList->setCurrentRow(PageControl->currentIndex());
    // As wide as the longest title.
    PageList->setFixedWidth(PageList->sizeHintForColumn(0) + 2 * PageList->frameWidth() + 8);
  }
  miFtpSd->menuAction()->setVisible(logic_.Model().FtpSdPath);
  setWindowTitle(Q(logic_.Caption()));
  // Hands the navigator the new current view once all tabs exist.
  PageChanged();
  // The error is shown only after the window again matches the logic's pages.
  if (!failure.empty()) ShowMessageBox(failure, mkError);
}

void TfmMain::ShowFirstPage() {
  // No pages: nothing to show or focus.
  if (views_.empty()) return;
  PageControl->setCurrentIndex(0);
  PageChanged();
  views_.front()->Grid()->setFocus();
}

void TfmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first page gets focus only on the first show, when the grid is visible and can take it.
  if (shownOnce_) return;
  shownOnce_ = true;
  ShowFirstPage();
}

void TfmMain::closeEvent(QCloseEvent* event) {
  try {
    logic_.SaveSettings();
    if (!logic_.Settings.Warning.empty()) ShowMessageBox(logic_.Settings.Warning, mkWarning);
    SavePlace();
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
  }
  // The window always closes; a failure to save is reported but does not keep it open.
  event->accept();
}

void TfmMain::PageChanged() { Navigator->SetView(CurrentView()); }

void TfmMain::UpdateStatus() { StatusPanel->setText(TrText(logic_.StatusText())); }

bool TfmMain::PostPending(TFrameView* view) {
  MemTable& table = view->Frame().MemTable;
  // Browse state means no edit is pending, so there is nothing to post.
  if (table.State() == TableState::Browse) return true;
  try {
    // Posting through Mutate keeps the grid's selection on the same rows if the post moves them.
    view->Model()->Mutate([&] { table.Post(); });
    return true;
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
    return false;
  }
}

TFileDialogRequest TfmMain::CsvDialog(int page, const char* titleSuffix) const {
  const TPage& p = const_cast<TfmMainLogic&>(logic_).Pages()[std::size_t(page)];
  // Title is the page's caption plus the suffix, e.g. caption "Items" with " - Open" gives "Items
  // - Open"; the page's remembered file name is offered first.
  return TFileDialogRequest{p.Caption + titleSuffix, kCsvFilter, "CSV", p.FileName};
}

void TfmMain::FileNew() {
  auto* view = CurrentView();
  if (!view || !PostPending(view)) return;
  const int page = PageControl->currentIndex();
  // snprintf cuts the question short rather than overflowing when a caption is too long for the
  // buffer.
  char question[300];
  std::snprintf(question, sizeof question, "Empty %s table ?",
                logic_.Pages()[std::size_t(page)].Caption.c_str());
  if (ShowMessageBox(question, mkQuestion, MessageButtons::YesNo) != MessageResult::Yes) return;
  try {
    logic_.NewPage(std::size_t(page));
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
  }
  // Reloaded even after a failure, so the grid shows whatever the table now holds.
  view->Reload();
}

void TfmMain::FileLoad() {
  auto* view = CurrentView();
  if (!view || !PostPending(view)) return;
  const int page = PageControl->currentIndex();
  const auto path = host_->OpenFileName(CsvDialog(page, " - Open"));
  if (!path) return;
  try {
    WaitCursor wait;
    logic_.LoadPage(std::size_t(page), *path);
  } catch (const std::exception& e) {
    // The table may be partly loaded; the grid is reloaded before the message so it matches.
    view->Reload();
    ShowMessageBox(e.what(), mkError);
    return;
  }
  view->Reload();
  // The old selection points at rows that no longer exist.
  view->Grid()->clearSelection();
}

bool TfmMain::SaveTo(int page, const std::string& path) {
  try {
    logic_.SavePage(std::size_t(page), path);
    return true;
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
    return false;
  }
}

void TfmMain::FileSave() {
  auto* view = CurrentView();
  if (!view || !PostPending(view)) return;
  const int page = PageControl->currentIndex();
  const std::string& remembered = logic_.Pages()[std::size_t(page)].FileName;
  // A page never saved has no file name, so Save goes to Save As.
  if (remembered.empty()) return FileSaveAs();
  SaveTo(page, remembered);
}

void TfmMain::FileSaveAs() {
  auto* view = CurrentView();
  if (!view || !PostPending(view)) return;
  const int page = PageControl->currentIndex();
  const auto path = host_->SaveFileName(CsvDialog(page, " - Save As..."));
  if (path) SaveTo(page, *path);
}

void TfmMain::ConfigureServer() {
  TfmConCfg dialog(this);
  // The port is edited as text; PasswordEdited starts false, so SetServer can tell whether the
  // password was changed in the dialog.
  TConCfgValues values{logic_.Settings.ServerIP, std::to_string(logic_.Settings.ServerPort),
                       logic_.Settings.ServerPassword, false};
  if (dialog.Edit(values)) {
    try {
      logic_.SetServer(values.Address, values.PortText, values.Password, values.PasswordEdited);
      if (!logic_.Settings.Warning.empty()) ShowMessageBox(logic_.Settings.Warning, mkWarning);
    } catch (const std::exception& e) {
      ShowMessageBox(e.what(), mkError);
    }
  }
  // The status is refreshed whether the dialog was accepted or not.
  UpdateStatus();
}

void TfmMain::SwitchModel(int index) {
  RebuildPages([this, index] { logic_.ChooseModel(index); });
  // After a switch the first page is shown and focused.
  ShowFirstPage();
}

void TfmMain::ChooseModel() {
  // A pending edit is posted before the pages can be rebuilt; if its check refuses, no model is
  // offered.
  if (CurrentView() && !PostPending(CurrentView())) return;
  TfmChooseEcrModel dialog(this);
  // One question, naming the pages whose rows the switch would drop.
  dialog.Question = [this](int index) { return logic_.ModelSwitchQuestion(index); };
  // The dialog opens at the current model.
  int index = logic_.Settings.EcrModelIndex;
  if (dialog.Execute(index)) SwitchModel(index);
}

void TfmMain::AskEcrLogNo() {
  const auto text = host_->InputText(ApplicationTitle(),
                                     "Select ECR Logical Number:", std::to_string(logic_.Settings.EcrLogNo));
  if (!text) return;
  // An error can come back as a returned text or as an exception; both end in the same message.
  std::optional<std::string> error;
  try {
    error = logic_.SetEcrLogNoText(*text);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error) ShowMessageBox(*error, mkError);
  UpdateStatus();
}

void TfmMain::ImportFromSdCard() {
  const auto rsp = host_->OpenFileName(
      TFileDialogRequest{"Избор на RSP файл от SD карта", "Response file|*.RSP", "RSP", ""});
  // Cancelling the file choice ends the command without a message.
  if (!rsp) return;
  std::string outcome;
  int kind = mkInformation;
  {
    WaitCursor wait;
    const auto folder = host_->FolderName("Choose a folder");
    // Cancelling the folder choice also ends it quietly; WaitCursor restores the cursor on this
    // return.
    if (!folder) return;
    try {
      outcome = till::prog::ImportFromSdCard(*rsp, *folder, logic_.Settings.CodeTableIndex);
    } catch (const std::exception& e) {
      outcome = e.what();
      kind = mkError;
    }
  }
  // Shown after the wait cursor's scope has ended, so the box has the normal cursor.
  ShowMessageBox(outcome, kind);
}

// The values are copied when called; a dialog's FTP changes come back only through
// OnFtpSettingsChanged.
TOfflineSetup TfmMain::OfflineSetup() {
  const TillprogSettings& s = logic_.Settings;
  TOfflineSetup setup;
  setup.EcrLogNo = s.EcrLogNo;
  setup.CodeTableIndex = s.CodeTableIndex;
  setup.Ftp = {s.Host, s.User, s.Password};
  setup.LineWidth = logic_.Model().LineWidth;
  setup.ModelName = std::string(logic_.Model().Name);
  setup.OnFtpSettingsChanged = [this](const std::string& host, const std::string& user,
                                      const std::string& password) {
    try {
      logic_.SetFtpAccess(host, user, password);
      if (!logic_.Settings.Warning.empty()) ShowMessageBox(logic_.Settings.Warning, mkWarning);
    } catch (const std::exception& e) {
      ShowMessageBox(e.what(), mkError);
    }
  };
  setup.Pickers = Pickers;
  return setup;
}

void TfmMain::CreateCmdFile(int mode) {
  TfmCreateCmdFile dialog(static_cast<CmdSetKind>(mode), OfflineSetup(), this);
  dialog.exec();
}

void TfmMain::LoadCmdFile() {
  TfmLoadCmdFile dialog(OfflineSetup(), this);
  dialog.exec();
}

void TfmMain::FtpSettings() {
  TfmFtpSettings dialog(this);
  TFtpAccess access{logic_.Settings.Host, logic_.Settings.User, logic_.Settings.Password};
  if (!dialog.Edit(access)) return;
  // The new access is kept in memory even if saving it fails below.
  logic_.Settings.Host = access.Host;
  logic_.Settings.User = access.User;
  logic_.Settings.Password = access.Password;
  try {
    logic_.SaveSettings();
    if (!logic_.Settings.Warning.empty()) ShowMessageBox(logic_.Settings.Warning, mkWarning);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
  }
}

void TfmMain::DownloadRspFile() {
  const TillprogSettings& s = logic_.Settings;
  // This dialog gets only the FTP access, the code table and the pickers.
  TfmDownloadRsp dialog(TFtpAccess{s.Host, s.User, s.Password}, s.CodeTableIndex, Pickers, this);
  dialog.exec();
}

void TfmMain::About() {
  QMessageBox box(this);
  box.setWindowTitle(TrText("About"));
  box.setIconPixmap(TillprogIcon().pixmap(64, 64));
  box.setText(Q(logic_.BaseTitle()));
  box.exec();
}

}  // namespace till::prog
