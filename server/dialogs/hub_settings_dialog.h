#pragma once
// The settings dialog bound to a hub: its logic works on copies of the hub's settings record
// and INI options, hands back what OK took (also when OK stops at a bad value) under
// TableLock, and makes the priority and the code table take effect through the hub at once.
#include <string>
#include <vector>

#include "server/dialogs/settings_dialog_logic.h"
#include "server/shell/hub.h"

namespace till::hub {

class THubSettingsDialog {
 public:
  // Reads the hub's current values; ports are the "ComPort:" items.
  THubSettingsDialog(THub& hub, std::vector<std::string> ports);
  THubSettingsDialog(const THubSettingsDialog&) = delete;
  THubSettingsDialog& operator=(const THubSettingsDialog&) = delete;

  TSettingsDialogLogic& Logic() { return logic_; }
  TSettingsValues& Values() { return logic_.Values; }

  TSettingsOkResult Ok();

 private:
  TSettingsHooks Hooks();
  void HandBack();  // the taken values into the hub

  THub& hub_;
  ServerSettings settings_;
  HubOptions options_;
  TSettingsDialogLogic logic_;
};

}  // namespace till::hub
