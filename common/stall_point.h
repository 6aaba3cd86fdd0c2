#pragma once
// A test hook that makes a thread hang the way a deadlocked one would, so that the service
// watchdog can be seen to notice. StallPoint(name, stop) blocks while the file named by the
// environment variable TILL_STALL_<name> exists, until the thread is asked to stop. Without
// that variable it returns at once (the variable is read once per name).
#include <stop_token>
#include <string_view>

namespace till {

void StallPoint(std::string_view name, std::stop_token stop);

}  // namespace till
