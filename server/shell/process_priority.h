#pragma once
// The server's process priority, named as the INI stores it.
#include <string>
#include <string_view>

namespace till::hub {

enum PriorityClass : int { pcNormal = 32, pcIdle = 64, pcHigh = 128, pcRealtime = 256 };

// "REALTIME", "HIGH", "NORMAL" or "IDLE" (any case); anything else counts as HIGH.
PriorityClass PriorityFromName(std::string_view name);
std::string PriorityName(PriorityClass cls);     // the INI spelling, "HIGH"
std::string PriorityCaption(PriorityClass cls);  // the status line's word, "High"
// Applies the class to this process. A refusal logs "SetPriorityClass fail ! LastError=" with
// the errno and returns false; the process keeps the priority it had.
bool SetPriorityClass(PriorityClass cls);

}  // namespace till::hub
