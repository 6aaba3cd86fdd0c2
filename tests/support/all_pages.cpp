// Linked into the test programs that build pages by class name: they register every page
// folder's classes before the first test, as the programs do at start.
#include "tool/pages/page_catalog.h"

namespace {
[[maybe_unused]] const bool pagesRegistered = (till::prog::RegisterAllPages(), true);
}  // namespace
