/*
 * Maps the priority names kept in the INI to a class and back to their INI spelling and status
 * caption, and applies a class to this process as a nice value through setpriority.
 */
#include "server/shell/process_priority.h"

#include <sched.h>
#include <sys/resource.h>

#include <cerrno>

#include "common/ini_file.h"
#include "common/log_file.h"

namespace till::hub {

PriorityClass PriorityFromName(std::string_view name) {
  if (SameText(name, "REALTIME")) return pcRealtime;
  if (SameText(name, "NORMAL")) return pcNormal;
  if (SameText(name, "IDLE")) return pcIdle;
  // Empty or unknown names land here, so they count as HIGH.
  return pcHigh;
}

std::string PriorityName(PriorityClass cls) {
  switch (cls) {
    case pcNormal: return "NORMAL";
    case pcIdle: return "IDLE";
    case pcHigh: return "HIGH";
    case pcRealtime: return "REALTIME";
  }
  // Reached only for a value outside the four enumerators, which yields an empty name.
  return {};
}

std::string PriorityCaption(PriorityClass cls) {
  switch (cls) {
    case pcNormal: return "Normal";
    case pcIdle: return "Idle";
    case pcHigh: return "High";
    case pcRealtime: return "Realtime";
  }
  return {};
}

bool SetPriorityClass(PriorityClass cls) {
  int nice = 0;
  switch (cls) {
    // REALTIME only means the lowest nice value, -20; the scheduling policy is left as it is.
    case pcRealtime: nice = -20; break;
    case pcHigh: nice = -10; break;
    case pcNormal: nice = 0; break;
    case pcIdle: nice = 19; break;
  }
  if (setpriority(PRIO_PROCESS, 0, nice) != 0) {
    WriteLog("SetPriorityClass fail ! LastError=" + std::to_string(errno));
    return false;
  }
  return true;
}

}  // namespace till::hub
