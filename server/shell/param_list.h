#pragma once
// The command line as name/value items: "-Q:secret" or "/q:secret" is the item Q with the
// value "secret"; a parameter without ':' is a name with an empty value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace till::hub {

struct TParItem {
  std::string Name;  // upper-cased
  std::string Value;
};

class TParamList {
 public:
  TParamList() = default;
  TParamList(int argc, const char* const* argv);  // argv[0] is not a parameter
  void Add(std::string_view parameter);
  // The value of the first item with that name (any case); nullopt when there is none.
  std::optional<std::string> Find(std::string_view name) const;
  const std::vector<TParItem>& Items() const { return items_; }

 private:
  std::vector<TParItem> items_;
};

}  // namespace till::hub
