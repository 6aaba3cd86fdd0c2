#pragma once
// Gives every window of the program access keys when it shows: the menu bar's menus, the items
// of each menu, and the buttons and boxes of each window, each group with letters of its own
// (see tool/shell/access_keys.h). Installed once on the application.
#include <QObject>

class QMenu;
class QMenuBar;
class QWidget;

namespace till::prog {

class TAccessKeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;

  static void GiveKeys(QWidget* window);
  static void GiveKeys(QMenuBar* bar);
  static void GiveKeys(QMenu* menu);
};

}  // namespace till::prog
