#include "tool/shell/frame_class.h"

namespace till {

void RegisterTableFrames() {}

}  // namespace till
