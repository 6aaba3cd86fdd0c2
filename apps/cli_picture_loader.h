#pragma once
// tillprog-cli decodes pictures (logo page) with QtGui's image readers: the one piece of the
// program that needs Qt, kept out of the Qt-free libraries.
#include <string>

#include "tool/shell/frame_host.h"

namespace till::prog {

// Throws std::runtime_error naming the file and the reader's error.
TPixelImage LoadPictureWithQt(const std::string& path);

}  // namespace till::prog
