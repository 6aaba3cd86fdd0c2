/*
 * Keeps the status window's lines, indicator and ECR grid behind lock_. Lifecycle setters
 * overwrite single lines. Refresh, which Show calls and the timer repeats, takes TableLock first
 * and then lock_. It rebuilds the rows from the registration table and ages each served ECR's mode
 * in the settings. The getters, sgECRs and RenderText read copies under lock_, so the GUI never
 * sees a half-written line.
 */
#include "server/shell/status_monitor.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "common/log_file.h"

namespace till::hub {
namespace {

const TStatusRow kHeader = {"Log No", "Ser No", "Mode", "SET:ID"};
const char* const kSettingsNotSaved = "Settings file\t: NOT SAVED (see the log)";

std::string SerialText(int32_t serialNo) {
  char buf[16];
  // Pads to six digits with leading zeros: serial number 42 shows as "000042".
  std::snprintf(buf, sizeof buf, "%6.6d", static_cast<int>(serialNo));
  return buf;
}

}  // namespace

TStatusMonitor::TStatusMonitor(TRequestState& state, ServerSettings& settings, std::string title)
    : state_(state), settings_(settings), title_(std::move(title)) {}

void TStatusMonitor::ShowStarted(const std::string& portName, uint32_t speed, uint16_t ipPort, bool oldFPMode,
                                 const std::string& codeTableName) {
  std::lock_guard g(lock_);
  serialPort_ = {"Serial port\t: " + portName, false};
  speed_ = {"Speed\t\t: " + std::to_string(speed), false};
  ipPort_ = {"IP Port\t\t: " + std::to_string(ipPort), false};
  // info_ is left empty without the old FP mode, and RenderText skips empty lines.
  info_ = {oldFPMode ? "Old FP" : "", false};
  language_ = {"Code table\t: " + codeTableName, false};
}

void TStatusMonitor::ShowStopped(const std::string& codeTableName) {
  std::lock_guard g(lock_);
  // Only the rows, the indicator and three lines are reset here; the priority, info and
  // settings-file lines keep their text.
  rows_.clear();
  indicator_ = false;
  serialPort_ = {"Server STOPPED", false};
  speed_ = {};
  ipPort_ = {};
  language_ = {"Code table\t: " + codeTableName, false};
}

void TStatusMonitor::ShowStartFailed(const std::string& reason) {
  // The text is built before the lock is taken; "a\r\nb" becomes "a b".
  std::string line = "Start failed\t: ";
  // One line: the reasons carry CR LF between their parts.
  for (char c : reason) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  std::lock_guard g(lock_);
  // The failure goes into the speed line, which ShowStopped emptied, and is flagged as an alert.
  speed_ = {line, true};
}

void TStatusMonitor::ShowPortLost(const std::string& portName) {
  std::lock_guard g(lock_);
  serialPort_ = {"Serial port\t: " + portName, true};
}

void TStatusMonitor::ShowReconnected(const std::string& portName) {
  std::lock_guard g(lock_);
  serialPort_ = {"Serial port\t: " + portName, false};
}

void TStatusMonitor::ShowPriority(PriorityClass cls) {
  std::lock_guard g(lock_);
  priority_ = {"Priority\t\t: " + PriorityCaption(cls), false};
}

void TStatusMonitor::ShowSettingsSaved(bool saved) {
  std::lock_guard g(lock_);
  settingsFile_ = saved ? TStatusLine{} : TStatusLine{kSettingsNotSaved, true};
}

void TStatusMonitor::SetCodeTableLine(const std::string& text) {
  std::lock_guard g(lock_);
  language_ = {text, false};
}

void TStatusMonitor::Show() {
  {
    // lock_ is released before Refresh, which takes TableLock and then lock_; holding lock_ across
    // that call would take the two locks in the reverse order.
    std::lock_guard g(lock_);
    page_ = pgStatus;
  }
  Refresh();
  std::lock_guard g(lock_);
  // The timer is marked active only after the first refresh has filled the rows.
  timer_ = true;
}

void TStatusMonitor::Hide() {
  std::lock_guard g(lock_);
  timer_ = false;
}

bool TStatusMonitor::TimerActive() const {
  std::lock_guard g(lock_);
  return timer_;
}

TStatusMonitor::TPage TStatusMonitor::ActivePage() const {
  std::lock_guard g(lock_);
  return page_;
}

std::string TStatusMonitor::ModeText(uint8_t mode) {
  switch (mode) {
    case 0: return "Off";
    case 1: return "InLine";
    case 2: return "OnLine";
    case 3: return "Prn";
  }
  return {};
}

std::vector<TStatusRow> TStatusMonitor::ReadRows() {
  std::vector<TStatusRow> rows;
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    const TEcr& ecr = state_.Ecrs[n];
    std::string setIds;
    for (int s = 1; s <= kSetCount; ++s) {
      const uint16_t id = ecr.Sets[s].ClientId;
      if (id != 0) setIds += std::to_string(s) + ":" + std::to_string(id) + ";";
    }
    if (setIds.empty()) continue;  // no SET held: the ECR is not served
    // The cut at 80 characters may split the last "set:id;" entry.
    if (setIds.size() > kSetIdsWidth) setIds.resize(kSetIdsWidth);

    // The mode falls back to "Off" after ModeTimer refreshes without a new report.
    TEcrRecord& rec = settings_.Ecr(n);
    // Only ECRs holding a SET are aged. A ModeTimer of 3 counts down over three refreshes, and the
    // fourth sets the mode to 0 ("Off").
    if (rec.ModeTimer > 0) {
      rec.ModeTimer = static_cast<uint8_t>(rec.ModeTimer - 1);
    } else {
      rec.EcrMode = 0;
    }
    // A mode outside 0..3 shows as an empty cell.
    rows.push_back({std::to_string(n), SerialText(rec.SerialNo), ModeText(rec.EcrMode), setIds});
  }
  return rows;
}

void TStatusMonitor::Refresh() {
  try {
    std::lock_guard table(state_.TableLock);
    // The rows are built before lock_ is taken, so a throw here leaves rows_ and the indicator as
    // they were.
    std::vector<TStatusRow> rows = ReadRows();
    std::lock_guard g(lock_);
    indicator_ = state_.PollingActive;
    rows_ = std::move(rows);
  } catch (const std::exception& e) {
    WriteLog(std::string("UpdateMonitor: ") + e.what());
  }
}

TStatusLine TStatusMonitor::lblSerialPort() const {
  std::lock_guard g(lock_);
  return serialPort_;
}
TStatusLine TStatusMonitor::lblSpeed() const {
  std::lock_guard g(lock_);
  return speed_;
}
TStatusLine TStatusMonitor::lblIPPort() const {
  std::lock_guard g(lock_);
  return ipPort_;
}
TStatusLine TStatusMonitor::lblLanguage() const {
  std::lock_guard g(lock_);
  return language_;
}
TStatusLine TStatusMonitor::lblPriority() const {
  std::lock_guard g(lock_);
  return priority_;
}
TStatusLine TStatusMonitor::lblInfo() const {
  std::lock_guard g(lock_);
  return info_;
}
TStatusLine TStatusMonitor::lblSettingsFile() const {
  std::lock_guard g(lock_);
  return settingsFile_;
}
bool TStatusMonitor::IndicatorGreen() const {
  std::lock_guard g(lock_);
  return indicator_;
}

std::vector<TStatusRow> TStatusMonitor::sgECRs() const {
  std::lock_guard g(lock_);
  std::vector<TStatusRow> grid{kHeader};
  grid.insert(grid.end(), rows_.begin(), rows_.end());
  // An empty placeholder row keeps at least one data row in the grid.
  if (rows_.empty()) grid.push_back({});
  return grid;
}

std::string TStatusMonitor::RenderText() const {
  std::string out = title_ + "\n";
  // Only the real rows are copied here, so the text form has no placeholder row.
  std::vector<TStatusRow> grid{kHeader};
  {
    std::lock_guard g(lock_);
    grid.insert(grid.end(), rows_.begin(), rows_.end());
    out += std::string("ECRs in use\t: ") + (indicator_ ? "yes" : "no") + "\n";
    for (const TStatusLine* line : {&serialPort_, &speed_, &ipPort_, &language_, &priority_}) {
      if (line->Text.empty()) continue;
      // Only the serial port line gets " (lost)"; an alert on another line, such as a start
      // failure, prints as plain text.
      out += line->Text + (line->Alert && line == &serialPort_ ? " (lost)" : "") + "\n";
    }
    if (!info_.Text.empty()) out += info_.Text + "\n";
    if (!settingsFile_.Text.empty()) out += settingsFile_.Text + "\n";
  }
  out += "\n";
  // The text form leaves out the window's placeholder row.
  for (const TStatusRow& row : grid) {
    out += row[0] + "\t" + row[1] + "\t" + row[2] + "\t" + row[3] + "\n";
  }
  return out;
}

}  // namespace till::hub
