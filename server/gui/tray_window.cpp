/*
 * Stands in for the tray icon as a small window. The icon sits at the left across two rows, the
 * bold hint is above the state text, and a Menu button opens the given menu. SetState puts the
 * icon and hint into the window icon, title, picture label and tooltip together. A double click
 * the child widgets do not take emits DoubleClicked.
 */
#include "server/gui/tray_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace till::hub::gui {

TfmTrayWindow::TfmTrayWindow(QMenu* menu, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TfmTrayWindow"));
  auto* layout = new QGridLayout(this);
  icon_ = new QLabel(this);
  title_ = new QLabel(this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  state_ = new QLabel(this);
  btnMenu = new QPushButton(tr("&Menu"), this);
  btnMenu->setMenu(menu);
  layout->addWidget(icon_, 0, 0, 2, 1);
  layout->addWidget(title_, 0, 1);
  layout->addWidget(state_, 1, 1);
  layout->addWidget(btnMenu, 0, 2, 2, 1, Qt::AlignVCenter);
  layout->setColumnStretch(1, 1);
}

void TfmTrayWindow::SetState(const QIcon& icon, const QString& hint, const QString& state) {
  setWindowIcon(icon);
  setWindowTitle(hint);
  // The tray picture is shown at 32x32 pixels, the size it is drawn at.
  icon_->setPixmap(icon.pixmap(32, 32));
  title_->setText(hint);
  state_->setText(state);
  setToolTip(hint);
}

void TfmTrayWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  // Emitted after the base handling, on every double click that reaches this window.
  emit DoubleClicked();
}

}  // namespace till::hub::gui
