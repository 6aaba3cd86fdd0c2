/*
 * Maps command-line action names onto the action ids a page actually has. A fixed alias table
 * gives each alias name its candidate ids in order. ResolveActionName tries the page's own name
 * first, then a -selected action when rows were named, then the alias candidates, and otherwise
 * returns the name unchanged. PageAliases lists, for one page, the aliases that resolve to another
 * id.
 */
#include "tool/cli/action_aliases.h"

#include "tool/shell/base_frame.h"

namespace till::prog {

const std::vector<TActionAlias>& ActionAliases() {
  // The item tables of the table-form pages have fixed lines: "deleting" them is clearing.
  static const std::vector<TActionAlias> aliases = {
      {"goto", {"goto-line"}},
      {"delete", {"delete-all", "clear-selected"}},
  };
  return aliases;
}

namespace {

const TActionAlias* FindAlias(std::string_view name) {
  for (const TActionAlias& a : ActionAliases())
    if (a.Name == name) return &a;
  return nullptr;
}

}  // namespace

// For example, on a page with clear-selected but neither delete nor delete-all, the name delete
// resolves to clear-selected.
std::string ResolveActionName(const TfrmBaseFrame& frame, const std::string& name, bool withRows) {
  if (frame.FindAction(name)) return name;
  if (withRows && frame.FindAction(name + "-selected")) return name;
  if (const TActionAlias* alias = FindAlias(name)) {
    for (const std::string& id : alias->Candidates)
      if (frame.FindAction(id)) return id;
  }
  return name;
}

std::vector<std::pair<std::string, std::string>> PageAliases(const TfrmBaseFrame& frame) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const TActionAlias& a : ActionAliases()) {
    if (frame.FindAction(a.Name)) continue;  // the page's own action wins
    const std::string id = ResolveActionName(frame, a.Name, false);
    // Rows are not considered here, so only a real alias candidate makes the id differ from the
    // alias name.
    if (id != a.Name) found.emplace_back(a.Name, id);
  }
  return found;
}

}  // namespace till::prog
