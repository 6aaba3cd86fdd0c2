#pragma once
// Where the desktop has no notification area: a small window that stands in for the tray
// icon, with the program's state, the same menu behind a button, and a double click that
// opens the status window.
#include <QIcon>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;

namespace till::hub::gui {

class TfmTrayWindow : public QWidget {
  Q_OBJECT

 public:
  TfmTrayWindow(QMenu* menu, QWidget* parent = nullptr);

  void SetState(const QIcon& icon, const QString& hint, const QString& state);
  QPushButton* btnMenu = nullptr;

 signals:
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* state_ = nullptr;
};

}  // namespace till::hub::gui
