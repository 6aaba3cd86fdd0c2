/*
 * A flow layout and the widget built on it. TActionBar turns each added action into a text-only
 * tool button and places it in a TFlowLayout, which lines items up left to right and wraps them
 * onto further rows. The layout reports height for width, so the bar grows taller as its parent
 * narrows. heightForWidth and setGeometry share DoLayout, once only measuring and once placing.
 */
#include "tool/gui/action_bar.h"

#include <QActionEvent>
#include <QToolButton>
#include <algorithm>

namespace till::prog {

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(2);
}

// The layout owns its QLayoutItems and deletes them; the widgets themselves stay with their
// parent.
TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* TFlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int TFlowLayout::heightForWidth(int width) const { return DoLayout(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const {
  // The widest single item: narrower than that nothing can be shown whole.
  QSize size;
  // Empty items count here too, unlike in sizeHint and DoLayout.
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
  // Everything on one row.
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // Spacing is added only between items, not before the first.
    width += hint.width() + (width > 0 ? spacing() : 0);
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  DoLayout(rect, true);
}

int TFlowLayout::DoLayout(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), rowHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // Wraps only when the item is not first on its row and would end past the area's right edge;
    // right() is x + width - 1, hence the +1. With width 100, spacing 2 and items 60 and 50 wide,
    // the second would start at 62 and end at 112, so it moves to the next row. An item wider than
    // the area stays alone on its row.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    // Each item gets exactly its size hint; nothing stretches.
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing();
    rowHeight = std::max(rowHeight, hint.height());
  }
  const QMargins m = contentsMargins();
  // The height used, measured from the rect's top: the top margin is included because y started
  // inside it, and the bottom margin is added.
  return y + rowHeight - rect.y() + m.bottom();
}

TActionBar::TActionBar(QWidget* parent) : QWidget(parent), flow_(new TFlowLayout(this)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Lets parent layouts ask heightForWidth, so wrapped rows get room.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void TActionBar::AddWidget(QWidget* widget) { flow_->addWidget(widget); }

void TActionBar::actionEvent(QActionEvent* event) {
  QAction* action = event->action();
  if (event->type() == QEvent::ActionAdded) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setObjectName(action->objectName());
    flow_->addWidget(button);
  } else if (event->type() == QEvent::ActionRemoved) {
    for (auto* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
      // Deleting the button also takes it out of the layout.
      if (button->defaultAction() == action) delete button;
    }
  }
  QWidget::actionEvent(event);
}

}  // namespace till::prog
