#include "tool/shell/frame_class.h"

namespace till {

void RegisterReportFrames() {}

}  // namespace till
