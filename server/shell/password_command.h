#pragma once
// `passwords`: sets the administrator password and SET and listener passwords without the
// tray's dialogs, each read from standard input (never from the command line). A copy
// running on the home takes them at once over its control socket (with the current
// administrator password, read first when one is set); otherwise they go into the settings
// file for the next start.
#include <iosfwd>
#include <string>
#include <vector>

#include "server/shell/hub_paths.h"

namespace till::hub {

// Positions as the access setup's list: 0 the administrator password, 1..14 SETs 1..14,
// 15 the listener SET 254.
inline constexpr int kAdminPosition = 0;

// The prompt naming a password position: "Administrator password", "Password of SET 3", ...
std::string PasswordName(int position);

// The exit status: 0 set, 1 failed (nothing or only the passwords before the failure set).
int RunPasswordCommand(const HubPaths& paths, std::vector<int> positions, int inFd, std::ostream& out,
                       std::ostream& err, const std::string& program);

// Why the control socket could not be used, for `status`, -Q and `passwords` (error as from
// TSelfMessenger::Post).
std::string ControlSocketProblem(const HubPaths& paths, int error);

}  // namespace till::hub
