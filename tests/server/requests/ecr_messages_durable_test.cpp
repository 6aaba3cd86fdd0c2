// Document numbers and counters reach the settings file before any client sees them, for
// every way a handler hands them out; a failing save is retried and never stops the serving.
#include "ecr_messages_fixture.h"

namespace till::test {
using namespace till::hub;
namespace {

class DurableNumbers : public EcrMessagesTest {
 protected:
  DurableNumbers() {
    settings.NextNumber = 40;
    for (int n = 1; n <= 4; ++n) {
      settings.Ecr(n).EcrNumber = 0;  // the first message hands the ECR its first number
      Hold(n, 1, 11);
      Hold(n, 13, 13);
    }
  }
  // The values a client can have seen equal those in the file.
  void ExpectOnDisk(int n) {
    EXPECT_EQ(onDisk.NextNumber, settings.NextNumber);
    EXPECT_EQ(onDisk.Ecr(n).EcrNumber, settings.Ecr(n).EcrNumber);
    EXPECT_EQ(onDisk.Ecr(n).EcrCounter, settings.Ecr(n).EcrCounter);
  }
};

TEST_F(DurableNumbers, EveryKindOfMessageSavesBeforeItsFirstSend) {
  // Long-layout receipt of kind 4: it ends the document (a new number).
  std::string receipt = "1001;5;3;4;";
  for (int k = 5; k <= 22; ++k) receipt += "x;";
  struct Case {
    const char* what;
    int n;
    std::string block;
    uint8_t queuedCop;  // on SET 13; 0 none
  };
  const Case cases[] = {
      {"sale notification", 1, "1001;5;0;a;b;", 0},
      {"request forwarded to SET 1", 2, "1001;6;1;a;", 0},
      {"receipt that ends the document", 3, receipt, 0},
      {"fiscal print refused at once", 4, "1001;7;5;a;", 9},  // COP 9: error 5 with the numbers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.queuedCop != 0) Queue(c.n, 13, c.queuedCop, "d;");
    sentAtSave.clear();
    OnLine(c.n, c.block);
    ASSERT_FALSE(sender.sent.empty());
    ASSERT_FALSE(sentAtSave.empty());
    EXPECT_EQ(sentAtSave.front(), 0u) << "a message left before the save";
    ExpectOnDisk(c.n);
  }
}

TEST_F(DurableNumbers, FailedSaveIsRetriedAtEveryMessageAndServingGoesOn) {
  saveSucceeds = false;
  for (const char* block : {"1001;5;0;a;", "1001;6;0;b;", "1001;7;0;c;"}) {
    OnLine(1, block);
    EXPECT_FALSE(sender.sent.empty()) << block;  // the clients are still told
  }
  EXPECT_EQ(saves, 3);  // each message tried to save first
  EXPECT_EQ(onDisk.Ecr(1).EcrNumber, 0);

  // Once the disk takes it again, the next message brings the file up to date.
  saveSucceeds = true;
  OnLine(1, "1001;8;0;d;");
  EXPECT_EQ(saves, 4);
  ExpectOnDisk(1);
  EXPECT_EQ(onDisk.Ecr(1).EcrCounter, 5);  // four counters handed out, from 1
}

TEST_F(DurableNumbers, NothingHandedOutNothingSaved) {
  // A repeated block and a command poll hand out nothing, so they cost no save.
  OnLine(1, "1001;5;0;a;");
  const int after = saves;
  OnLine(1, "1001;5;0;a;");
  messages.DeliverCommand(1, "1001;");
  EXPECT_EQ(saves, after);
}

}  // namespace
}  // namespace till::test
