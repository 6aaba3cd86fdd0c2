/*
 * Renders one page as a widget: a TDbGrid over a TMemTableModel, two action bars with drop-down
 * ECR and FTP menus, a pop-up menu for the grid and, on picture pages, a scaled picture in place
 * of the grid. Each action the page declares becomes a QAction kept by its id. Triggering one goes
 * through RunAction, which runs the page's Execute and then Reload. Reload, Attach and
 * ShowTableSelection push the table's selection into the grid with quietSelection_ set, and
 * MirrorSelection copies the grid's selection back into the table only when that flag is clear, so
 * the two directions never feed each other.
 */
#include "tool/gui/frame_view.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "common/message_box.h"
#include "tool/gui/action_bar.h"
#include "tool/gui/db_grid.h"
#include "tool/gui/mem_table_model.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {
namespace {

QToolButton* DropDownButton(const QString& caption, QMenu* menu, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setMenu(menu);
  // InstantPopup opens the menu on a click anywhere on the button, not only on an arrow.
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TFrameView::TFrameView(TfrmBaseFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
  mpmECR = new QMenu(TrText("ECR"), this);
  mpmFTP = new QMenu(TrText("FTP"), this);
  MainPopupMenu = new QMenu(this);

  ToolBar1 = new TActionBar(this);
  ToolButton1 = DropDownButton(TrText("ECR"), mpmECR, ToolBar1);
  ToolBar1->AddWidget(ToolButton1);
  tBarFTP = new TActionBar(this);
  tBtnFTP = DropDownButton(TrText("FTP"), mpmFTP, tBarFTP);
  tBarFTP->AddWidget(tBtnFTP);

  DBG = new TDbGrid(this);
  // The model must reach the grid before ApplyColumnWidths and the selection connection below,
  // since both go through it.
  model_ = new TMemTableModel(frame_, this);
  DBG->SetTableModel(model_);
  if (frame_.GridLook.FixedPitch) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font keeps the point size of the grid's default font.
    fixed.setPointSizeF(DBG->font().pointSizeF());
    DBG->setFont(fixed);
    // The titles keep the desktop's font.
    DBG->horizontalHeader()->setFont(font());
  }
  ApplyColumnWidths();
  DBG->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBG, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { MainPopupMenu->popup(DBG->viewport()->mapToGlobal(at)); });
  // This connects to the selection model that setModel created in SetTableModel. A later setModel
  // would replace that model and silently drop the connection.
  connect(DBG->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { MirrorSelection(); });

  // BuildActions fills the menus and bars created above and adds grid commands bound to DBG, so it
  // must run after all of them exist.
  BuildActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(tBarFTP);
  layout->addWidget(DBG, 1);
  if (frame_.ShowsPicture()) {
    // Picture pages keep the grid but hide it; the framed picture and its note take its place
    // below the tool bars.
    DBG->hide();
    imgPicture = new QLabel(this);
    imgPicture->setObjectName("imgPicture");
    imgPicture->setAlignment(Qt::AlignCenter);
    // The printer's whole area, framed, so that the white margins of a small picture show.
    imgPicture->setFrameShape(QFrame::Box);
    imgPicture->setLineWidth(1);
    imgPicture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgPicture, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mpmPicture->popup(imgPicture->mapToGlobal(at)); });
    lblPictureNote = new QLabel(this);
    lblPictureNote->setAlignment(Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(imgPicture, 0, Qt::AlignHCenter);
    layout->addWidget(lblPictureNote, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    ShowPicture();
  }
  // UpdateFtpPath uses ftpSubmenu_, which BuildActions sets.
  UpdateFtpPath();
}

void TFrameView::BuildActions() {
  bool popupItems = false;
  QList<QAction*> popup;
  // Placement is a bit set, so one action can appear in several menus and bars at once. actions_
  // keeps the last QAction made for each id.
  for (const auto& a : frame_.Actions()) {
    auto* action = new QAction(TrText(a.Caption), this);
    const QString hint = TrText(a.ShownHint());
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setObjectName(QString::fromStdString(a.Id));
    const std::string id = a.Id;
    // The id is captured by value, and RunAction looks the page's action up again each time it
    // fires.
    connect(action, &QAction::triggered, this, [this, id] { RunAction(id); });
    actions_[a.Id] = action;
    if (a.Placement & fpEcrMenu) mpmECR->addAction(action);
    if (a.Placement & fpFtpMenu) mpmFTP->addAction(action);
    if (a.Placement & fpPageToolBar) ToolBar1->addAction(action);
    if (a.Placement & fpFtpToolBar) tBarFTP->addAction(action);
    if (a.Placement & fpPopup) {
      popup << action;
      popupItems = true;
    }
  }
  // mpmPicture gets the pop-up actions on every page, but it is only opened from imgPicture.
  mpmPicture = new QMenu(this);
  mpmPicture->addActions(popup);
  MainPopupMenu->addMenu(mpmECR);
  // The submenu's own action is kept so that UpdateFtpPath can hide the whole FTP entry.
  ftpSubmenu_ = MainPopupMenu->addMenu(mpmFTP);
  if (popupItems) {
    MainPopupMenu->addSeparator();
    MainPopupMenu->addActions(popup);
  }
  MainPopupMenu->addSeparator();
  auto* copy = MainPopupMenu->addAction(TrText("Copy"), DBG, &TDbGrid::CopyCells);
  copy->setShortcut(QKeySequence::Copy);
  auto* paste = MainPopupMenu->addAction(TrText("Paste"), DBG, &TDbGrid::PasteCells);
  paste->setShortcut(QKeySequence::Paste);
  auto* undo = MainPopupMenu->addAction(TrText("Undo"), DBG, &TDbGrid::UndoEdit);
  undo->setShortcut(QKeySequence::Undo);
  auto* find = MainPopupMenu->addAction(TrText("Find..."), DBG, &TDbGrid::Find);
  find->setShortcut(QKeySequence::Find);
  // The grid handles the keys itself; the menu only shows them.
  for (auto* item : {copy, paste, undo, find}) item->setShortcutContext(Qt::WidgetShortcut);
  // A tool button whose menu is empty is disabled.
  ToolButton1->setEnabled(!mpmECR->isEmpty());
  tBtnFTP->setEnabled(!mpmFTP->isEmpty());
}

std::string TFrameView::ColumnsSignature() const {
  std::string signature;
  // Only field names go into the signature; for fields A and B it is "A;B;". A change of title or
  // width alone therefore does not count as a change of columns.
  for (int c = 0; c < model_->columnCount(); ++c) signature += model_->Column(c).FieldName + ";";
  return signature;
}

void TFrameView::ApplyColumnWidths() {
  // The page's width, or the title's where that needs more: a title is never cut.
  const QHeaderView* header = DBG->horizontalHeader();
  // The padding is both header margins plus 8 pixels; with a margin of 4 that is 2*4+8 = 16.
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString title = TrText(model_->Column(c).Title);
    DBG->setColumnWidth(
        c, std::max(model_->Column(c).Width, header->fontMetrics().horizontalAdvance(title) + margins));
  }
  // Recorded so that Reload can tell whether the columns changed.
  shownColumns_ = ColumnsSignature();
}

QAction* TFrameView::ActionOf(const std::string& id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void TFrameView::UpdateFtpPath() {
  const bool visible = frame_.FtpPathVisible();
  tBarFTP->setVisible(visible);
  ftpSubmenu_->setVisible(visible);
}

void TFrameView::RunAction(const std::string& id) {
  TFrameAction* action = frame_.FindAction(id);
  // An unknown id or an action without Execute does nothing and does not reload.
  if (!action || !action->Execute) return;
  try {
    action->Execute();
  } catch (const std::exception& e) {
    // Only std::exception is caught here. Reload runs after a success and after a reported error
    // alike.
    ShowMessageBox(e.what(), mkError);
  }
  Reload();
}

void TFrameView::ShowPicture() {
  // Twice the printer's size: one dot of the logo is two pixels on the screen.
  constexpr int kScale = 2;
  const TPixelImage* picture = frame_.Picture();
  // A blank white 384x64 canvas is shown when the page has no picture or an empty one; otherwise
  // the picture's own size replaces it.
  QImage image(384, 64, QImage::Format_ARGB32);
  image.fill(Qt::white);
  if (picture && picture->Width > 0 && picture->Height > 0) {
    image = QImage(picture->Width, picture->Height, QImage::Format_ARGB32);
    for (int y = 0; y < picture->Height; ++y)
      for (int x = 0; x < picture->Width; ++x)
        image.setPixel(x, y, picture->Pixels[std::size_t(y) * std::size_t(picture->Width) + std::size_t(x)]);
  }
  imgPicture->setPixmap(
      QPixmap::fromImage(image.scaled(image.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  // The label is the pixmap plus the frame on each side; with a frame width of 1, 768x128 becomes
  // 770x130.
  imgPicture->setFixedSize(imgPicture->pixmap().size() + QSize(2, 2) * imgPicture->frameWidth());
  lblPictureNote->setText(TrText(frame_.PictureNote()));
}

void TFrameView::Reload() {
  // The picture is refreshed even while the model is detached.
  if (imgPicture) ShowPicture();
  if (model_->Detached()) return;
  const QModelIndex here = DBG->currentIndex();
  // The current row is remembered by bookmark, not by position, because Refresh may move it; the
  // column number is kept as it was.
  const Bookmark current = here.isValid() ? model_->BookmarkOfRow(here.row()) : kNoBookmark;
  const int column = here.isValid() ? here.column() : 0;
  // Set before Refresh so that the selection changes a refresh causes are not mirrored back and do
  // not clear the table's selection.
  quietSelection_ = true;
  model_->Refresh();
  // Widths are reapplied only when the column set changed, so widths the user dragged survive a
  // plain reload.
  if (ColumnsSignature() != shownColumns_) ApplyColumnWidths();
  const int row = model_->RowOfBookmark(current);
  if (row >= 0)
    DBG->selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
  ShowTableSelection();
  quietSelection_ = false;
}

void TFrameView::Detach() {
  // Quiet so that the grid losing its rows while detaching does not clear the table's selection.
  quietSelection_ = true;
  model_->Detach();
  quietSelection_ = false;
}

void TFrameView::Attach() {
  quietSelection_ = true;
  model_->Attach();
  // Once the model is attached again, the grid shows the table's selection.
  ShowTableSelection();
  quietSelection_ = false;
}

void TFrameView::ShowTableSelection() {
  const auto rows = frame_.MemTable.SelectedRows();
  std::vector<int> positions;
  positions.reserve(rows.size());
  for (Bookmark b : rows) {
    const int row = model_->RowOfBookmark(b);
    // Selected bookmarks that have no row in the model are skipped.
    if (row >= 0) positions.push_back(row);
  }
  std::sort(positions.begin(), positions.end());
  QItemSelection selection;
  const int lastColumn = model_->columnCount() - 1;
  // Runs of consecutive rows merge into one full-width range: rows 2, 3, 4 and 7 become rows 2 to
  // 4 and row 7 alone, each from column 0 to the last. With no columns, nothing is selected, but
  // ClearAndSelect still clears the grid.
  for (std::size_t i = 0; i < positions.size() && lastColumn >= 0;) {
    std::size_t j = i;
    while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1) ++j;
    selection.select(model_->index(positions[i], 0), model_->index(positions[j], lastColumn));
    i = j + 1;
  }
  DBG->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFrameView::MirrorSelection() {
  if (quietSelection_ || model_->Detached()) return;
  MemTable& table = frame_.MemTable;
  // The table is cleared first, so afterwards it holds exactly the grid's rows.
  table.ClearSelection();
  const QItemSelection selection = DBG->selectionModel()->selection();
  // One cell alone is only the cursor (a plain click), not a chosen row.
  if (selection.size() == 1 && selection[0].width() == 1 && selection[0].height() == 1) return;
  std::set<int> rows;
  // The set visits each row once even when several ranges cover cells of the same row. Rows
  // without a bookmark are skipped.
  for (const auto& range : selection)
    for (int r = range.top(); r <= range.bottom(); ++r)
      if (rows.insert(r).second) {
        const Bookmark b = model_->BookmarkOfRow(r);
        if (b != kNoBookmark) table.SelectRow(b);
      }
}

}  // namespace till::prog
