/*
 * Splits command-line parameters into upper-cased names and values, and finds a value by name;
 * with duplicate names, the first one wins.
 */
#include "server/shell/param_list.h"

#include <algorithm>
#include <cctype>

#include "common/ini_file.h"

namespace till::hub {

TParamList::TParamList(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) Add(argv[i]);
}

void TParamList::Add(std::string_view parameter) {
  // Only one leading '-' or '/' is dropped, so "--home:x" gives the name "-HOME".
  if (!parameter.empty() && (parameter.front() == '-' || parameter.front() == '/')) {
    parameter.remove_prefix(1);
  }
  TParItem item;
  // The split is at the first colon, so the value keeps any later ones: "-Q:a:b" is the item Q
  // with the value "a:b".
  const std::size_t colon = parameter.find(':');
  item.Name = std::string(parameter.substr(0, colon));
  if (colon != std::string_view::npos) item.Value = std::string(parameter.substr(colon + 1));
  std::transform(item.Name.begin(), item.Name.end(), item.Name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  items_.push_back(std::move(item));
}

std::optional<std::string> TParamList::Find(std::string_view name) const {
  for (const TParItem& item : items_) {
    if (SameText(item.Name, name)) return item.Value;
  }
  return std::nullopt;
}

}  // namespace till::hub
