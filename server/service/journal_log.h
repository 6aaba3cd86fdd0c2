#pragma once
// Log lines to the systemd journal when the server runs as a service. The INI option
// [Options] Journal chooses: "both" (default: the journal and the log file), "only" (the
// journal instead of the log file) or "off" (the log file alone). Outside systemd the log
// file is used, whatever the option says.
#include <string>
#include <string_view>

#include "server/shell/hub_paths.h"

namespace till::hub {

enum class JournalMode { Both, Only, Off };

// The option's value, case-insensitive; an unknown value keeps the default.
JournalMode JournalModeFromName(std::string_view name);
// Whether this process was started by systemd as a service (it sets INVOCATION_ID).
bool StartedBySystemd();

// Opens the log at the paths' home and adds the journal as the mode and the start say; returns
// OpenLog's result (0 when the journal alone is used).
int StartServerLog(const HubPaths& paths);

}  // namespace till::hub
