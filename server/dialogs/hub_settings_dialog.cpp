/*
 * Lets a settings dialog edit a hub's settings without holding the hub's lock while the user
 * works. The dialog copies the hub's settings record and options under TableLock and hands them to
 * TSettingsDialogLogic. Its hooks forward priority and code-table changes to the hub at once. The
 * Save hook and a failed Ok() both write the taken fields back.
 */
#include "server/dialogs/hub_settings_dialog.h"

#include <mutex>
#include <utility>

namespace till::hub {
namespace {

ServerSettings CopySettings(THub& hub) {
  std::lock_guard guard(hub.State().TableLock);
  return hub.Settings();
}

HubOptions CopyOptions(THub& hub) {
  std::lock_guard guard(hub.State().TableLock);
  return hub.Options();
}

}  // namespace

// The member order matters here: settings_ and options_ are declared before logic_, so both copies
// already exist when the logic binds its references to them.
THubSettingsDialog::THubSettingsDialog(THub& hub, std::vector<std::string> ports)
    : hub_(hub),
      settings_(CopySettings(hub)),
      options_(CopyOptions(hub)),
      logic_(settings_, options_, hub.CodeTableIndex(), Hooks()) {
  logic_.Load(std::move(ports));
}

TSettingsHooks THubSettingsDialog::Hooks() {
  return {
      [this](PriorityClass cls) { hub_.SetPriority(cls); },
      [this](int table) { hub_.SetCodeTable(table); },
      [this](const std::string& line) { hub_.Monitor().SetCodeTableLine(line); },
      [this] {
        // HandBack runs first so that SaveSettings writes the values OK just took, not the hub's
        // earlier ones.
        HandBack();
        hub_.SaveSettings();
      },
  };
}

void THubSettingsDialog::HandBack() {
  {
    // Only the dialog's fields: the per-ECR records belong to the hub.
    std::lock_guard guard(hub_.State().TableLock);
    ServerSettings& s = hub_.Settings();
    s.PortName = settings_.PortName;
    s.Speed = settings_.Speed;
    s.IpPort = settings_.IpPort;
    s.NextNumber = settings_.NextNumber;
  }
  // SetOptions is called after the lock's scope has closed, so TableLock is not held while the
  // options are applied.
  hub_.SetOptions(options_);
}

TSettingsOkResult THubSettingsDialog::Ok() {
  TSettingsOkResult result = logic_.Ok();
  // What was taken before the bad value stays taken.
  if (!result.Ok) HandBack();
  return result;
}

}  // namespace till::hub
