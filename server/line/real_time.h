#pragma once
// Real-time scheduling for a thread that must keep the line's answer times on a busy machine.
#include <string>

namespace till::hub {

// The calling thread asks for SCHED_FIFO at the lowest priority. Without the right to it the
// thread runs as any other; one log line says which, naming the thread as `who`.
bool RunRealTime(const std::string& who);

}  // namespace till::hub
