// The table store as the simulator's command handler: a table page's read goes over the line
// and comes back as the ECR's answer block.
#include <gtest/gtest.h>

#include "sim/ecr_tables.h"
#include "sim/sim_fixture.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

TEST_F(SimLine, TableStoreAnswersCommandBlocksOnTheLine) {
  EcrTableStore store(*FindModelLayout("KL-20H"));
  sim.SetCommandHandler(store.Handler());
  const struct {
    std::string command, answer;
  } exchanges[] = {
      {"W16;4;BAKERY;1;", "16;4;"},
      {"R16;4;", "16;4;BAKERY;1;"},
      {"R16;33;", "E;"},
  };
  for (const auto& x : exchanges) {
    ASSERT_EQ(SendCommand(x.command), Byte(kACK)) << x.command;
    EXPECT_EQ(slave.ReadBlock(kWaitMs).text, x.answer) << x.command;
    slave.Write(AckNakFrame(kACK) + FreeFrame(kPreamble));
  }
  // ECR 6 has tables of its own.
  EXPECT_EQ(store.Answer(6, "R16;4;"), "16;4;DEPARTMENT 4;2;");
}

}  // namespace
}  // namespace till::test
