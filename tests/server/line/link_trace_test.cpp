/*
 * Runs one take exchange untraced and one traced, and checks that only the traced one logs TX and
 * RX lines, each with hex bytes, a bar and the printable characters, plus a result line.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/log_file.h"
#include "link_fixture.h"
#include "server/line/frames.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
namespace {

using LinkTrace = LinkOnPty;

TEST_F(LinkTrace, FramesAndResultsGoToTheLogOnlyWhenTracing) {
  TempDir dir;
  SetLogLocation(dir.path(), "trace");
  ASSERT_EQ(OpenLog(), 0);

  // The scripted ECR reads the 4-byte take frame, answers with a block and reads the 2-byte ACK.
  auto exchange = [&] {
    EcrScript ecr([&] {
      line.Read(4, 2000);
      line.Write(EcrBlock("12;"));
      line.Read(2, 2000);
    });
    std::string block;
    EXPECT_EQ(link.TakeEcr(5, block, 255), lrOK);
    ecr.Join();
  };
  exchange();
  link.Trace = true;
  exchange();
  link.Trace = false;
  CloseLog();

  const std::string log = ReadFile(dir / "trace.log");
  // The untraced exchange wrote nothing: take frame, ACK and the received bytes are all.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_NE(log.find(" trace: TX 11 11 30 35 | ..05\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" trace: RX 0A 31 32 3B 0D "), std::string::npos) << log;
  EXPECT_NE(log.find(" -> TakeEcr OK\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" trace: TX FF 06 | ..\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace till::test
