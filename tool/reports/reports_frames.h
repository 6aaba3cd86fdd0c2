#pragma once
// Registers the register and sales-report page classes by name.

namespace till {

void RegisterReportFrames();

}  // namespace till
