#pragma once
// The data navigator under the pages: first, prior, next, last, insert, delete, edit, post,
// cancel and refresh on the current page's table. Insert, Delete and Edit show only where the
// page's grid allows them; every button is enabled from the table's state and position.
#include <QToolBar>

class QAction;

namespace till::prog {

class TFrameView;

class TDataNavigator : public QToolBar {
  Q_OBJECT

 public:
  // clang-format off
  enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh, nbCount };
  // clang-format on

  explicit TDataNavigator(QWidget* parent = nullptr);
  // Binds the navigator to a page (none: everything disabled).
  void SetView(TFrameView* view);
  TFrameView* View() const { return view_; }
  QAction* ButtonAction(Button button) const { return buttons_[button]; }
  void Click(Button button);
  void UpdateButtons();

 private:
  void Run(Button button);
  int CurrentRow() const;
  void GoToRow(int row);

  QAction* buttons_[nbCount] = {};
  TFrameView* view_ = nullptr;
  QMetaObject::Connection modelLink_, cursorLink_;
};

}  // namespace till::prog
