#pragma once
// A link opened on a fresh pseudo-terminal, at the default 4800 baud.
#include <gtest/gtest.h>

#include "pty_line.h"
#include "server/line/simple_com_object.h"

namespace till::test {
using namespace till::hub;

class LinkOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    link.PortName = "COM9";
    link.DevicePath = line.SlavePath();
    link.Open();
  }

  PtyLine line;
  TSimpleComObject link;
};

}  // namespace till::test
