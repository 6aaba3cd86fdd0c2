#pragma once
// The behaviour of the "Settings" dialog: the values its pages show when it opens, and OK,
// which takes them in a fixed order and stops at the first one it cannot take, leaving what
// was taken before in place. The widget copies its controls into Values and calls Ok().
#include <functional>
#include <string>
#include <vector>

#include "server/settings/server_settings.h"
#include "server/shell/hub_ini.h"
#include "server/shell/process_priority.h"

namespace till::hub {

// What the controls hold.
struct TSettingsValues {
  bool OldFPMode = false;
  std::vector<std::string> Ports;  // "ComPort:" items (device paths)
  int PortIndex = -1;              // -1: no selection
  int SpeedIndex = -1;             // into kLineSpeeds; -1: no selection
  std::string IpPort;              // "IP Port:" text
  std::string Offset;              // "Offset:" text
  int CodeTable = 1;               // 1..16
  PriorityClass Priority = pcHigh;
};

// What OK changes beyond the settings record and the INI options. Empty hooks are skipped.
struct TSettingsHooks {
  std::function<void(PriorityClass)> SetPriority;         // apply the class, show it
  std::function<void(int)> SetCodeTable;                  // make the table current
  std::function<void(const std::string&)> ShowCodeTable;  // the status window's code table line
  std::function<void()> Save;                             // write the INI, save the settings file
};

struct TSettingsOkResult {
  bool Ok = true;
  std::string Message;  // the error shown when a value cannot be taken
};

class TSettingsDialogLogic {
 public:
  TSettingsDialogLogic(ServerSettings& settings, HubOptions& options, int currentCodeTable,
                       TSettingsHooks hooks);

  // Fills Values with the current values; a current port missing from the list leaves the
  // list without selection.
  void Load(std::vector<std::string> ports);

  TSettingsOkResult Ok();

  std::string CurrentCodeTableCaption() const;  // "Current code table: Bulgarian"
  static std::vector<std::string> CodeTableItems();
  static std::vector<std::string> SpeedItems();

  // The settings record keeps at most six characters; a device path with no such short form
  // is kept as the INI device instead. Empty when the name would not fit.
  static std::string PortNameFor(const std::string& device);

  TSettingsValues Values;

 private:
  bool TakePort(std::string& error);
  bool TakeSpeed(std::string& error);
  bool TakeIpPort(std::string& error);
  bool TakeOffset(std::string& error);

  ServerSettings& settings_;
  HubOptions& options_;
  int currentCodeTable_;
  TSettingsHooks hooks_;
};

}  // namespace till::hub
