#pragma once
// The tray's popup menu with its painted left margin: a gradient from yellow to dark olive and
// the word "Tillhub" written upwards. Where the platform draws the menu itself (a desktop that
// exports tray menus) the margin is not seen; the items are the same.
#include <QMenu>

namespace till::hub::gui {

class TTrayPopupMenu : public QMenu {
  Q_OBJECT

 public:
  explicit TTrayPopupMenu(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace till::hub::gui
