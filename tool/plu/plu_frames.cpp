#include "tool/shell/frame_class.h"

namespace till {

void RegisterPluFrames() {}

}  // namespace till
