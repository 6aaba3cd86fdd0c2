#pragma once
// "tillprog-cli models": every model with its pages in page order, each page by its CLI name
// and class; a class this build does not have is shown as missing.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "tool/shell/frame_class.h"

namespace till::prog {

void ListModels(std::ostream& out,
                const std::function<const TFrameClass*(std::string_view)>& findClass = FindFrameClass);
// The CLI names of the pages, in the order of the list of all pages.
const std::vector<std::string>& CliPageNames();

}  // namespace till::prog
