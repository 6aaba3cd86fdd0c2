/*
 * Describes the tray menu for a given running state: each item's name, picture tag, caption,
 * whether it needs a password and whether it is enabled. Items lists them in display order with
 * separators. Icon picks the tray picture. PictureIndex turns an item's tag into a zero-based
 * picture index.
 */
#include "server/dialogs/tray_menu.h"

namespace till::hub {
namespace {

TTrayMenuItem Separator() {
  TTrayMenuItem item;
  item.Separator = true;
  return item;
}

}  // namespace

TTrayMenuItem TTrayMenu::Item(TTrayItemId id, bool running) {
  TTrayMenuItem item;
  item.Id = id;
  // clang-format off
  switch (id) {
    case miAccess: item.Name = "miAccess"; item.Tag = 1; item.Caption = "&Access"; break;
    case miSettings: item.Name = "miSettings"; item.Tag = 13; item.Caption = "S&ettings"; break;
    case miSearchForEcrs:
      item.Name = "miSearchForEcrs"; item.Tag = 11; item.Caption = "&Search for ECRs"; break;
    case miTestLine: item.Name = "miTestLine"; item.Tag = 12; item.Caption = "&Test line"; break;
    case miLanguage:
      item.Name = "miLanguage"; item.Tag = kTagLanguageFlag; item.Caption = "La&nguage"; break;
    case miStatus: item.Name = "miStatus"; item.Tag = 5; item.Caption = "S&tatus"; break;
    case miHelp: item.Name = "miHelp"; item.Tag = 6; item.Caption = "&Help"; break;
    case miStartStop:
      item.Name = "miStartStop";
      // The start/stop item's tag, and so its picture, follows the state, as its caption does.
      item.Tag = running ? 8 : 7;
      item.Caption = running ? "&Stop" : "&Start";
      break;
    case miExit: item.Name = "miExit"; item.Tag = 9; item.Caption = "E&xit"; break;
  }
  // clang-format on
  item.NeedsPassword = NeedsPassword(id, running);
  // The line and the server's settings can only be touched while nothing uses them.
  const bool onlyStopped =
      id == miAccess || id == miSettings || id == miSearchForEcrs || id == miTestLine || id == miLanguage;
  // The line-related items and Language are disabled while running; all others stay enabled.
  item.Enabled = !(onlyStopped && running);
  return item;
}

std::vector<TTrayMenuItem> TTrayMenu::Items(bool running) {
  // clang-format off
  return {Item(miAccess, running),    Item(miSettings, running), Item(miSearchForEcrs, running),
          Item(miTestLine, running),  Separator(),               Item(miLanguage, running),
          Separator(),                Item(miStatus, running),   Item(miHelp, running),
          Separator(),                Item(miStartStop, running), Item(miExit, running)};
  // clang-format on
}

// Start needs no password, but Stop does. Exit asks for one unless the close came from remote.
bool TTrayMenu::NeedsPassword(TTrayItemId id, bool running, bool remoteClose) {
  switch (id) {
    case miAccess:
    case miSettings:
    case miLanguage: return true;
    case miStartStop: return running;  // only to stop
    case miExit: return !remoteClose;
    default: return false;
  }
}

// The stopped state outranks a lost port: a stopped hub shows tiStopped whatever portLost says.
TTrayIcon TTrayMenu::Icon(bool running, bool portLost) {
  if (!running) return tiStopped;
  return portLost ? tiPortLost : tiRunning;
}

// Tag 1 maps to picture 0; a tag of 0 or below means no picture, which is -1.
int TTrayMenu::PictureIndex(int tag) { return tag > 0 ? tag - 1 : -1; }

}  // namespace till::hub
