#pragma once
// Registers the register and sales-report page classes by name.

namespace till::prog {

void RegisterReportFrames();

}  // namespace till::prog
