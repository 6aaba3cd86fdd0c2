#pragma once
// Item pages made by class name, as the main window makes them, on a test host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_frame_host.h"
#include "tool/shell/frame_class.h"

namespace till::test {
using namespace till::prog;

inline std::unique_ptr<TfrmBaseFrame> MakePage(IFrameHost& host, const std::string& className,
                                               int itemLines) {
  const TFrameClass* c = FindFrameClass(className);
  if (!c) throw std::runtime_error("no page class " + className);
  auto page = c->Create(host);
  page->Configure(32, itemLines, 0);
  return page;
}

template <class Page>
Page& As(const std::unique_ptr<TfrmBaseFrame>& page) {
  auto* p = dynamic_cast<Page*>(page.get());
  if (!p) throw std::runtime_error("page of another class");
  return *p;
}

// Runs the action and gives the error it failed with ("" when none).
inline std::string Failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace till::test
