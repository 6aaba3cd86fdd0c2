#pragma once
// The tray's popup menu as data: its items in their order, their tags (which also pick the
// item's picture), which of them want the administrator password, and which are enabled while
// the server runs or is stopped. The tray widget builds its menu from this and only draws it.
#include <string>
#include <vector>

namespace till::hub {

enum TTrayItemId {
  miAccess,
  miSettings,
  miSearchForEcrs,
  miTestLine,
  miLanguage,
  miStatus,
  miHelp,
  miStartStop,
  miExit,
};

// The tray icons, by index.
enum TTrayIcon { tiRunning = 0, tiStopped = 1, tiPortLost = 2 };

inline constexpr int kTagLanguageFlag = -1;  // the item shows the active language's flag
inline constexpr int kMenuPictureCount = 13;
inline constexpr int kMenuMarginWidth = 25;

struct TTrayMenuItem {
  bool Separator = false;
  TTrayItemId Id = miAccess;
  std::string Name;  // "miAccess"
  int Tag = 0;
  std::string Caption;  // with its '&' accelerator
  bool NeedsPassword = false;
  bool Enabled = true;
};

class TTrayMenu {
 public:
  // The whole menu, separators included, as it stands while the server runs or is stopped.
  static std::vector<TTrayMenuItem> Items(bool running);
  // The item alone (never a separator).
  static TTrayMenuItem Item(TTrayItemId id, bool running);

  // Whether choosing the item asks for the administrator password first. Start never does;
  // Exit does not after a confirmed remote close.
  static bool NeedsPassword(TTrayItemId id, bool running, bool remoteClose = false);

  // Port lost wins over running; a stopped server cannot have lost its port.
  static TTrayIcon Icon(bool running, bool portLost);

  // The picture of the strip for a tag: tag - 1 for tags above 0; -1 for none and for the
  // language flag, which is drawn apart.
  static int PictureIndex(int tag);
};

}  // namespace till::hub
