#pragma once
// Registers the item-line and item-database page classes by name.

namespace till::prog {

void RegisterPluFrames();

}  // namespace till::prog
