#pragma once
// Base of the workers of the PLU database page and its report. The page names its own command
// set (derived from TEcrCommonCommands) as PluDatabaseCommands.
#include "tool/shell/ecr_base_progress_thread.h"
#include "tool/shell/ecr_session_thread.h"

namespace till::prog {

template <class PluDatabaseCommands>
class TEcrInLinePluDBThread : public TEcrSessionThread<TEcrBaseProgressThread, PluDatabaseCommands> {};

}  // namespace till::prog
