#pragma once
// Base of the workers of the common-table pages (operators, departments, text lines, discounts,
// date and time, logo, one-row tables, registers, group reports). Errors show their own text.
#include "tool/link/ecr_common_commands.h"
#include "tool/shell/ecr_session_thread.h"

namespace till::prog {

class TEcrInLineThread : public TEcrSessionThread<TSmProgressThread, TEcrCommonCommands> {};

}  // namespace till::prog
