#pragma once
// Base of the workers of the PLU item-lines pages and their report. The pages name their own
// command set (derived from TEcrCommonCommands) as PluTableCommands.
#include "tool/shell/ecr_base_progress_thread.h"
#include "tool/shell/ecr_session_thread.h"

namespace till::prog {

template <class PluTableCommands>
class TEcrInLinePluTableThread : public TEcrSessionThread<TEcrBaseProgressThread, PluTableCommands> {};

}  // namespace till::prog
