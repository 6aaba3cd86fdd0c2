#pragma once
// Short action names tillprog-cli accepts besides the pages' own ids ("goto" for "goto-line",
// "delete" for the item pages' deleting actions), so one set of words works on every item page.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace till::prog {

class TfrmBaseFrame;

struct TActionAlias {
  std::string Name;                     // "goto"
  std::vector<std::string> Candidates;  // the page's first action of these is meant
};

const std::vector<TActionAlias>& ActionAliases();

// The action id a command-line name means on this page: the name itself when the page has it
// (or, with rows, its "-selected" form); else the alias's first candidate the page has; else
// the name unchanged, for the caller to refuse.
std::string ResolveActionName(const TfrmBaseFrame& frame, const std::string& name, bool withRows);

// The aliases that mean something on this page, each with the id it stands for.
std::vector<std::pair<std::string, std::string>> PageAliases(const TfrmBaseFrame& frame);

}  // namespace till::prog
