#pragma once
// The tray's pictures, drawn in code so nothing has to be shipped beside the program: the
// three tray icons (running, stopped, port lost), the strip of menu pictures picked by the
// items' tags, and the program icon.
#include <QIcon>
#include <QPixmap>

#include "server/dialogs/tray_menu.h"

namespace till::hub::gui {

QIcon TrayIconPicture(TTrayIcon icon);
// Picture index of the strip (0..12); a blank picture for one the menu does not use.
QPixmap MenuPicture(int index);
QIcon ProgramIcon();

}  // namespace till::hub::gui
