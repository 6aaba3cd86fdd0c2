#include <cstring>

#include "common/fields.h"
#include "common/numbers.h"
#include "hub_fixture.h"
#include "sim/sales_script.h"

namespace till::test {
using namespace till::sim;
namespace {

class HubFiscal : public HubOnSimLine {
 protected:
  // The ECR asks what to print, the SET 13 client has queued it, and the ECR's next block shows
  // it executed the answer. Returns what the SET 13 client received.
  std::vector<ClientMessage> PrintFlow() {
    auto sales = Client();
    Take(*sales, 1, 1);  // the ECR's other blocks need a holder of SET 1 to be taken
    auto fp = Client();
    Take(*fp, 13, 1);
    fp->Send(13, 5, 1, "THANK YOU;");

    std::vector<std::string> answers;
    std::mutex lock;
    sim.SetAnswerObserver([&](int, const std::string& block) {
      std::lock_guard guard(lock);
      answers.push_back(block);
    });
    SalesScript script(3);
    sim.QueueOnLine(1, script.Message('6', kSerial + 1, sim.Ecr(1)->execMark));
    EXPECT_TRUE(sim.WaitUntil([&] { return sim.Ecr(1)->answersTaken > 0; }, std::chrono::seconds(10)));
    {
      std::lock_guard guard(lock);
      EXPECT_EQ(answers, std::vector<std::string>{"THANK YOU;"});
    }
    sim.QueueOnLine(1, script.Message('G', kSerial + 1, sim.Ecr(1)->execMark));
    EXPECT_TRUE(sales->Next());  // the 'G' notification: the block has been handled

    std::vector<ClientMessage> got;
    while (auto m = fp->Next(1000)) got.push_back(*m);
    return got;
  }

  static int32_t Int32At(const std::string& extra, std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, extra.data() + at, 4);
    return v;
  }
};

TEST_F(HubFiscal, NewModeDeliversThenReportsTheOutcome) {
  const auto got = PrintFlow();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Cmd, 160);
  EXPECT_EQ(got[0].Code, 0);  // the line result of sending the answer
  ASSERT_EQ(got[0].ExtraLen, 13);
  EXPECT_EQ(Int32At(got[0].Extra, 8), kSerial + 1);
  EXPECT_EQ(got[1].Cmd, 5);
  EXPECT_EQ(got[1].Code, 0);  // executed
  ASSERT_EQ(got[1].ExtraLen, 13);
  EXPECT_EQ(got[1].Text, "THANK YOU;");
}

TEST_F(HubFiscal, OldModeReportsOnceWithTheNumbersInTheText) {
  ASSERT_EQ(hub->Stop(SIGTERM), 0);
  WriteFile(home / "tillhubd.INI", "[Options]\r\nOldFPMode=1\r\n");
  StartHub();
  const auto got = PrintFlow();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Cmd, 5);
  EXPECT_EQ(got[0].Code, 0);
  EXPECT_EQ(got[0].ExtraLen, 0);
  EXPECT_EQ(GetField(got[0].Text, 1), "THANK YOU");
  EXPECT_EQ(ReadIntDef(GetField(got[0].Text, 2), 0), kSerial + 1);  // as the ECR wrote it
  EXPECT_EQ(FieldCount(got[0].Text), 5);  // data, serial, exec mark, counter, document number
}

}  // namespace
}  // namespace till::test
