/*
 * A toolbar of ten actions that drive the MemTable behind a TFrameView's model through its grid.
 * SetView rewires two connections, to the model's state signal and to the grid's current-row
 * signal, and shows or hides Insert, Edit and Delete from the frame's permissions. UpdateButtons
 * recomputes which buttons are enabled after those signals and after every Run. Run makes table
 * changes inside the model's Mutate and shows any exception in a message box.
 */
#include "tool/gui/data_navigator.h"

#include <QAction>
#include <QItemSelectionModel>

#include "common/message_box.h"
#include "tool/gui/db_grid.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/mem_table_model.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {
namespace {

struct ButtonLook {
  const char* Text;
  const char* Hint;
};

// The array is indexed by Button, so its entries must follow the enum order from nbFirst to
// nbRefresh.
const ButtonLook kButtons[TDataNavigator::nbCount] = {
    {"|◀", "First record"}, {"◀", "Prior record"},  {"▶", "Next record"}, {"▶|", "Last record"},
    {"+", "Insert record"}, {"−", "Delete record"}, {"▲", "Edit record"}, {"✓", "Post edit"},
    {"✕", "Cancel edit"},   {"↻", "Refresh data"}};

}  // namespace

TDataNavigator::TDataNavigator(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (int b = 0; b < nbCount; ++b) {
    buttons_[b] = addAction(QString::fromUtf8(kButtons[b].Text));
    buttons_[b]->setToolTip(TrText(kButtons[b].Hint));
    buttons_[b]->setStatusTip(TrText(kButtons[b].Hint));
    // A trigger goes straight to Run; Click adds the enabled and visible check for callers outside
    // the toolbar.
    connect(buttons_[b], &QAction::triggered, this, [this, b] { Run(Button(b)); });
  }
  UpdateButtons();
}

void TDataNavigator::SetView(TFrameView* view) {
  // The old links are dropped first, so a previous view's signals stop reaching this navigator.
  disconnect(modelLink_);
  disconnect(cursorLink_);
  view_ = view;
  if (view_) {
    modelLink_ =
        connect(view_->Model(), &TMemTableModel::TableStateChanged, this, &TDataNavigator::UpdateButtons);
    cursorLink_ = connect(
        view_->Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& now, const QModelIndex&) {
          // The grid's cursor is the table's: moving off a row in edit posts it.
          auto* model = view_->Model();
          MemTable& table = model->Table();
          // The table cursor jumps to the row's bookmark only in Browse state and never onto the
          // insert row; otherwise only the buttons are updated.
          if (now.isValid() && !model->IsInsertRow(now.row()) && table.State() == TableState::Browse) {
            table.GotoBookmark(model->BookmarkOfRow(now.row()));
          }
          UpdateButtons();
        });
    const auto& permissions = view_->Frame().Permissions;
    buttons_[nbInsert]->setVisible(permissions.AllowInsert);
    buttons_[nbEdit]->setVisible(permissions.AllowEdit);
    buttons_[nbDelete]->setVisible(permissions.AllowDelete);
  }
  UpdateButtons();
}

int TDataNavigator::CurrentRow() const {
  const QModelIndex here = view_->Grid()->currentIndex();
  return here.isValid() ? here.row() : -1;
}

void TDataNavigator::GoToRow(int row) {
  auto* grid = view_->Grid();
  if (row < 0 || row >= view_->Model()->rowCount()) return;
  const QModelIndex here = grid->currentIndex();
  const QModelIndex target = view_->Model()->index(row, here.isValid() ? here.column() : 0);
  grid->setCurrentIndex(target);
  grid->scrollTo(target);
}

void TDataNavigator::UpdateButtons() {
  // A detached model counts as unbound, so every button is disabled, the same as with no view.
  const bool bound = view_ && !view_->Model()->Detached();
  bool browse = false, editing = false, atFirst = true, atLast = true, empty = true;
  if (bound) {
    const auto* model = view_->Model();
    const MemTable& table = model->Table();
    browse = table.State() == TableState::Browse;
    editing = !browse;
    const int rows = model->rowCount();
    empty = table.RecordCount() == 0;
    const int row = CurrentRow();
    // With no current row (-1) the grid is at first but not at last, e.g. 5 rows and no cursor
    // enable Next and Last but not First and Prior.
    atFirst = rows == 0 || row <= 0;
    atLast = rows == 0 || row >= rows - 1;
  }
  buttons_[nbFirst]->setEnabled(bound && !atFirst);
  buttons_[nbPrior]->setEnabled(bound && !atFirst);
  buttons_[nbNext]->setEnabled(bound && !atLast);
  buttons_[nbLast]->setEnabled(bound && !atLast);
  buttons_[nbInsert]->setEnabled(bound && browse);
  // Delete and Edit need a record, judged by the table's count rather than by grid rows.
  buttons_[nbDelete]->setEnabled(bound && browse && !empty);
  buttons_[nbEdit]->setEnabled(bound && browse && !empty);
  buttons_[nbPost]->setEnabled(bound && editing);
  buttons_[nbCancel]->setEnabled(bound && editing);
  buttons_[nbRefresh]->setEnabled(bound && browse);
}

void TDataNavigator::Click(Button button) {
  if (buttons_[button]->isEnabled() && buttons_[button]->isVisible()) Run(button);
}

void TDataNavigator::Run(Button button) {
  if (!view_) return;
  auto* model = view_->Model();
  MemTable& table = model->Table();
  const int rows = model->rowCount();
  try {
    switch (button) {
      case nbFirst: GoToRow(0); break;
      // GoToRow ignores rows out of range, e.g. Prior on row 0 asks for -1 and nothing moves.
      case nbPrior: GoToRow(CurrentRow() - 1); break;
      case nbNext: GoToRow(CurrentRow() + 1); break;
      case nbLast: GoToRow(rows - 1); break;
      case nbInsert:
        model->Mutate([&] { table.Append(); });
        // After Append the grid cursor moves to the model's insert row, so the new record is
        // current.
        GoToRow(model->InsertRow());
        break;
      case nbDelete: {
        const Bookmark row = model->BookmarkOfRow(CurrentRow());
        // A row with no bookmark is skipped before the question is asked.
        if (row == kNoBookmark) break;
        if (ShowMessageBox("Delete record?", mkQuestion, MessageButtons::YesNo) != MessageResult::Yes) break;
        // The position is kept and clamped to the new last row, e.g. deleting row 4 of 5 moves the
        // cursor to row 3.
        const int at = CurrentRow();
        model->Mutate([&] {
          table.GotoBookmark(row);
          table.Delete();
        });
        GoToRow(std::min(at, model->rowCount() - 1));
        break;
      }
      case nbEdit: {
        const Bookmark row = model->BookmarkOfRow(CurrentRow());
        if (row == kNoBookmark) break;
        model->Mutate([&] {
          table.GotoBookmark(row);
          table.Edit();
        });
        break;
      }
      case nbPost: {
        const bool inserting = table.State() == TableState::Insert;
        model->Mutate([&] { table.Post(); });
        // A posted insert is followed to its place through the table's 1-based RecNo, e.g. RecNo 3
        // selects grid row 2.
        if (inserting) GoToRow(int(table.RecNo()) - 1);
        break;
      }
      case nbCancel: model->Mutate([&] { table.Cancel(); }); break;
      case nbRefresh: view_->Reload(); break;
      case nbCount: break;
    }
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
  }
  // Buttons are recomputed even after an error, since the table state may have changed before the
  // throw.
  UpdateButtons();
}

}  // namespace till::prog
