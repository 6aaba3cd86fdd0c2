#pragma once
// What the status window shows: the six lines that the lifecycle writes, the indicator, the
// "Served ECRs" grid and the "Support" page. The window widget only draws this; its one-second
// timer calls Refresh(). Setters may come from the reactor thread and reads from the GUI
// thread, so the shown values sit behind their own lock (always taken inside TableLock).
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/requests/request_state.h"
#include "server/settings/server_settings.h"
#include "server/shell/process_priority.h"

namespace till::hub {

struct TStatusLine {
  std::string Text;
  bool Alert = false;  // drawn in red: the serial port is lost
};

using TStatusRow = std::array<std::string, 4>;  // "Log No", "Ser No", "Mode", "SET:ID"

inline constexpr std::size_t kSetIdsWidth = 80;

class TStatusMonitor {
 public:
  enum TPage { pgStatus = 0, pgSupport = 1 };

  TStatusMonitor(TRequestState& state, ServerSettings& settings, std::string title);

  // The lines at the lifecycle's moments.
  void ShowStarted(const std::string& portName, uint32_t speed, uint16_t ipPort, bool oldFPMode,
                   const std::string& codeTableName);
  void ShowStopped(const std::string& codeTableName);  // also empties the ECR list
  // After ShowStopped when the start failed: why, in red under "Server STOPPED", until the
  // next start.
  void ShowStartFailed(const std::string& reason);
  void ShowPortLost(const std::string& portName);
  void ShowReconnected(const std::string& portName);
  void ShowPriority(PriorityClass cls);
  // After every save of the settings file: a failed one shows a red line until a save
  // succeeds (the log says what failed, at every attempt).
  void ShowSettingsSaved(bool saved);
  // The code table line as given ("Code table\t: Greek" at start, "Code table: Greek" from
  // the settings dialog).
  void SetCodeTableLine(const std::string& text);

  // Showing selects the "Status" page, refreshes and starts the timer; hiding stops it.
  void Show();
  void Hide();
  bool TimerActive() const;
  TPage ActivePage() const;

  // One refresh: reads the registration table and ages the modes under TableLock. A failure
  // is logged as "UpdateMonitor: " + its text and leaves the previous rows.
  void Refresh();

  TStatusLine lblSerialPort() const;
  TStatusLine lblSpeed() const;
  TStatusLine lblIPPort() const;
  TStatusLine lblLanguage() const;
  TStatusLine lblPriority() const;
  TStatusLine lblInfo() const;
  TStatusLine lblSettingsFile() const;  // empty while the saves succeed
  bool IndicatorGreen() const;
  // Header row first, then one row per served ECR, at least one (empty) data row.
  std::vector<TStatusRow> sgECRs() const;
  std::string SupportProductName() const { return title_; }

  // The same content as plain text, one line per item, tab-separated grid rows.
  std::string RenderText() const;

  static std::string ModeText(uint8_t mode);

 private:
  std::vector<TStatusRow> ReadRows();  // with TableLock held

  TRequestState& state_;
  ServerSettings& settings_;
  const std::string title_;

  mutable std::mutex lock_;
  TStatusLine serialPort_, speed_, ipPort_, language_, priority_, info_, settingsFile_;
  bool indicator_ = false;
  std::vector<TStatusRow> rows_;  // data rows only
  bool timer_ = false;
  TPage page_ = pgStatus;
};

}  // namespace till::hub
