/*
 * Registers the frame classes of every page folder; std::call_once makes repeated or concurrent
 * calls wait for the one registration and then do nothing.
 */
#include "tool/pages/page_catalog.h"

#include <mutex>

#include "tool/plu/plu_frames.h"
#include "tool/reports/reports_frames.h"
#include "tool/tables/tables_frames.h"

namespace till::prog {

void RegisterAllPages() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterPluFrames();
    RegisterTableFrames();
    RegisterOneRowFrames();
    RegisterReportFrames();
  });
}

}  // namespace till::prog
