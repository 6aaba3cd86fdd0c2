/*
 * Implements the Settings dialog's load and OK against references to a settings record and hub
 * options owned by the caller. Load fills Values from them. Ok takes OldFPMode, then port, speed,
 * IP port and offset in that order, and returns at the first failure with earlier fields already
 * written. On success it applies a changed priority and a known new code table through the hooks
 * and calls Save last.
 */
#include "server/dialogs/settings_dialog_logic.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "common/code_tables.h"
#include "common/log_file.h"
#include "server/line/basic_communication_object.h"

namespace till::hub {
namespace {

constexpr std::size_t kPortNameMax = decltype(ServerSettings::PortName)::MaxLen;

std::string NotInteger(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

// A whole number in the range of int32_t, or nothing.
std::optional<int32_t> WholeNumber(const std::string& text) {
  std::string_view t = text;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // end must reach the last character, so trailing text or spaces reject the whole value.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

TSettingsDialogLogic::TSettingsDialogLogic(ServerSettings& settings, HubOptions& options,
                                           int currentCodeTable, TSettingsHooks hooks)
    : settings_(settings), options_(options), currentCodeTable_(currentCodeTable), hooks_(std::move(hooks)) {}

void TSettingsDialogLogic::Load(std::vector<std::string> ports) {
  // Values is reset first so that a reload does not keep an earlier selection or edits.
  Values = {};
  Values.Ports = std::move(ports);
  const std::string name = settings_.PortName.Get();
  // The list item may be the resolved device path or the bare stored name, so both are compared;
  // the first match in list order is selected.
  const std::string device = DevicePathFor(name, options_.Device);
  for (std::size_t i = 0; i < Values.Ports.size(); ++i) {
    if (Values.Ports[i] == device || Values.Ports[i] == name) {
      Values.PortIndex = static_cast<int>(i);
      break;
    }
  }
  const uint16_t speed = settings_.Speed;
  const auto it = std::find(kLineSpeeds.begin(), kLineSpeeds.end(), speed);
  // A stored speed that is not in kLineSpeeds leaves the speed list with no selection.
  Values.SpeedIndex = it == kLineSpeeds.end() ? -1 : static_cast<int>(it - kLineSpeeds.begin());
  Values.IpPort = std::to_string(settings_.IpPort);
  Values.Offset = std::to_string(settings_.NextNumber);
  Values.OldFPMode = options_.OldFPMode;
  Values.CodeTable = currentCodeTable_;
  Values.Priority = options_.Priority;
}

std::string TSettingsDialogLogic::PortNameFor(const std::string& device) {
  std::string name = device;
  constexpr std::string_view kDev = "/dev/";
  constexpr std::string_view kTtyS = "/dev/ttyS";
  // "/dev/ttyS0" becomes "COM1". "/dev/ttyS" or "/dev/ttySx" fail the number check and keep the
  // full path, which the check below rejects.
  if (device.starts_with(kTtyS)) {
    // /dev/ttyS(n-1) is what COMn opens, so the familiar name is kept.
    unsigned n = 0;
    const char* first = device.data() + kTtyS.size();
    const char* last = device.data() + device.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    if (first != last && ec == std::errc() && end == last) name = "COM" + std::to_string(n + 1);
  } else if (device.starts_with(kDev) && device.find('/', kDev.size()) == std::string::npos) {
    name = device.substr(kDev.size());
  }
  // Also rejects any name longer than the record's PortName can hold.
  if (name.empty() || name.size() > kPortNameMax || name.front() == '/') return {};
  return name;
}

bool TSettingsDialogLogic::TakePort(std::string& error) {
  if (Values.PortIndex < 0 || Values.PortIndex >= static_cast<int>(Values.Ports.size())) {
    error = "No serial port selected!";
    return false;
  }
  const std::string& item = Values.Ports[static_cast<std::size_t>(Values.PortIndex)];
  const std::string name = PortNameFor(item);
  // Clearing Device makes the short name the only source of the port.
  if (!name.empty()) {
    settings_.PortName.Set(name);
    options_.Device.clear();  // the name alone leads to the device again
  } else if (item.starts_with('/')) {
    options_.Device = item;
  } else {
    // Cutting the name would silently select another port.
    error = "Port name " + item + " is longer than " + std::to_string(kPortNameMax) + " characters!";
    return false;
  }
  return true;
}

bool TSettingsDialogLogic::TakeSpeed(std::string& error) {
  if (Values.SpeedIndex < 0 || Values.SpeedIndex >= static_cast<int>(kLineSpeeds.size())) {
    error = "No speed selected!";
    return false;
  }
  settings_.Speed = kLineSpeeds[static_cast<std::size_t>(Values.SpeedIndex)];
  return true;
}

bool TSettingsDialogLogic::TakeIpPort(std::string& error) {
  const std::optional<int32_t> port = WholeNumber(Values.IpPort);
  if (!port) {
    error = NotInteger(Values.IpPort);
    return false;
  }
  // The record holds 16 bits; a larger number would wrap to some other port.
  if (*port < 1 || *port > 65535) {
    error = "IP Port must be between 1 and 65535!";
    return false;
  }
  settings_.IpPort = static_cast<uint16_t>(*port);
  return true;
}

bool TSettingsDialogLogic::TakeOffset(std::string& error) {
  const std::optional<int32_t> offset = WholeNumber(Values.Offset);
  if (!offset) {
    error = NotInteger(Values.Offset);
    return false;
  }
  settings_.NextNumber = *offset;
  return true;
}

TSettingsOkResult TSettingsDialogLogic::Ok() {
  // Taken before the checks, so it sticks even when a later field fails.
  options_.OldFPMode = Values.OldFPMode;

  std::string error;
  // Short-circuit evaluation keeps the order: a bad port means speed, IP port and offset are left
  // untouched.
  if (!TakePort(error) || !TakeSpeed(error) || !TakeIpPort(error) || !TakeOffset(error)) {
    return {false, error};
  }

  if (Values.Priority != options_.Priority) {
    WriteLog("Changing priority to: " + std::to_string(static_cast<int>(Values.Priority)) + " ...");
    options_.Priority = Values.Priority;
    if (hooks_.SetPriority) hooks_.SetPriority(Values.Priority);
  }

  // A table number with no name is ignored without an error; the current table stays.
  if (Values.CodeTable != currentCodeTable_ && !CodeTableName(Values.CodeTable).empty()) {
    currentCodeTable_ = Values.CodeTable;
    options_.LanguageID = CodeTableLanguageId(currentCodeTable_);
    if (hooks_.SetCodeTable) hooks_.SetCodeTable(currentCodeTable_);
    if (hooks_.ShowCodeTable) {
      hooks_.ShowCodeTable("Code table: " + CodeTableName(currentCodeTable_));
    }
  }

  // Save runs only after every field was taken and the hooks above ran.
  if (hooks_.Save) hooks_.Save();
  // A default result means success with no message.
  return {};
}

std::string TSettingsDialogLogic::CurrentCodeTableCaption() const {
  return "Current code table: " + CodeTableName(currentCodeTable_);
}

std::vector<std::string> TSettingsDialogLogic::CodeTableItems() {
  std::vector<std::string> names;
  FillCodeTableNames(names);
  return names;
}

std::vector<std::string> TSettingsDialogLogic::SpeedItems() {
  std::vector<std::string> items;
  for (uint16_t speed : kLineSpeeds) items.push_back(std::to_string(speed));
  return items;
}

}  // namespace till::hub
