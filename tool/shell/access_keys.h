#pragma once
// Access keys (Alt+letter) for a group of captions that show together (one menu, the buttons of
// one window): each caption gets a letter of its own, the first letter of a word where it can.
// Captions that carry their own key ("&Save") keep it, and others avoid it.
// Captions are UTF-8; Latin and Cyrillic letters and digits serve as keys, a letter and its
// capital being one key.
#include <string>
#include <vector>

namespace till::prog {

// The captions with "&" before the chosen letter; a caption without a free letter stays as it
// is. A literal "&" is written "&&" and is not a key.
std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions);

}  // namespace till::prog
