#pragma once
// Every page class of every model, registered by name. The registry (tool/shell) knows no page
// folder; the programs, and the tests that build pages, call this once before the first lookup.

namespace till::prog {

// Registers the classes of every page folder; later calls do nothing.
void RegisterAllPages();

}  // namespace till::prog
