#pragma once
// Page classes by name: the model registry lists page classes by their names, and the main
// window creates a page through its class. Each page folder registers its classes; the program
// registers them all at start (tool/pages).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

struct TFrameClass {
  std::string Name;     // "TfrmFrameOperators"
  std::string CliPage;  // tillprog-cli's page name: "operators", "items", "configuration", ...
  std::function<std::string()> PageCaption;
  std::function<std::unique_ptr<TfrmBaseFrame>(IFrameHost&)> Create;
  // An item page that always has this many lines, whatever the model's registry entry says.
  int FixedItemLines = 0;
};

// Registers a class once (a second registration of a name replaces the first).
void RegisterFrameClass(TFrameClass frameClass);
// nullptr for a name no page folder has registered.
const TFrameClass* FindFrameClass(std::string_view name);
std::vector<const TFrameClass*> FrameClasses();

template <class Frame>
TFrameClass FrameClassOf(std::string name, std::string cliPage) {
  return TFrameClass{
      std::move(name), std::move(cliPage), [] { return Frame::PageCaption(); },
      [](IFrameHost& host) -> std::unique_ptr<TfrmBaseFrame> { return std::make_unique<Frame>(host); }};
}

}  // namespace till::prog
