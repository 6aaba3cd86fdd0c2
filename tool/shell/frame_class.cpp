#include "tool/shell/frame_class.h"

#include <map>
#include <mutex>

namespace till {
namespace {

std::map<std::string, TFrameClass, std::less<>>& Classes() {
  static std::map<std::string, TFrameClass, std::less<>> classes;
  return classes;
}

// The page folders register on first use; explicit calls, because a static library drops
// object files that nothing refers to.
void RegisterAllOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterPluFrames();
    RegisterTableFrames();
    RegisterOneRowFrames();
    RegisterReportFrames();
  });
}

}  // namespace

void RegisterFrameClass(TFrameClass frameClass) {
  auto name = frameClass.Name;
  Classes().insert_or_assign(std::move(name), std::move(frameClass));
}

const TFrameClass* FindFrameClass(std::string_view name) {
  RegisterAllOnce();
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : &it->second;
}

std::vector<const TFrameClass*> FrameClasses() {
  RegisterAllOnce();
  std::vector<const TFrameClass*> list;
  for (const auto& [name, frameClass] : Classes()) list.push_back(&frameClass);
  return list;
}

}  // namespace till
