/*
 * Keeps the page classes in one map that lives for the whole process, keyed by name and created on
 * first use. Lookups take a string_view through std::less<>, and FrameClasses lists the classes in
 * name order; map nodes never move, so the returned pointers stay valid.
 */
#include "tool/shell/frame_class.h"

#include <map>

namespace till::prog {
namespace {

std::map<std::string, TFrameClass, std::less<>>& Classes() {
  static std::map<std::string, TFrameClass, std::less<>> classes;
  return classes;
}

}  // namespace

void RegisterFrameClass(TFrameClass frameClass) {
  auto name = frameClass.Name;
  Classes().insert_or_assign(std::move(name), std::move(frameClass));
}

const TFrameClass* FindFrameClass(std::string_view name) {
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : &it->second;
}

std::vector<const TFrameClass*> FrameClasses() {
  std::vector<const TFrameClass*> list;
  for (const auto& [name, frameClass] : Classes()) list.push_back(&frameClass);
  return list;
}

}  // namespace till::prog
