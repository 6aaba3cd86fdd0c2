/*
 * These tests cover the link's TakeEcr, which sends a four-byte take frame addressed to an ECR
 * number and reads back at most one block. A good block goes to OnCheckBlock, is ACKed when
 * accepted, and is returned cut to the length limit. A refused block or one with a bad CRC gets no
 * answer. They also cover silence, an LF followed by silence, and input left over on the line,
 * with time limits measured from the server's last write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ticks.h"
#include "link_fixture.h"
#include "server/line/frames.h"

namespace till::test {
using namespace till::hub;
namespace {

using TakeEcr = LinkOnPty;

TEST_F(TakeEcr, SilentEcrTimesOutAfterTakeFrameTimePlus50) {
  std::string sent;
  EcrScript ecr([&] { sent = line.Read(4, 2000); });
  std::string block = "stale";
  const int64_t start = TickMs();
  EXPECT_EQ(link.TakeEcr(7, block, 255), lrTimeOut);
  const int64_t end = TickMs();
  ecr.Join();
  EXPECT_EQ(sent, TakeFrame(7));
  EXPECT_EQ(block, "");
  // At the fixture's line speed the four take bytes take 9 ms, so a silent ECR must time out more
  // than 9 + 50 ms after the last write.
  EXPECT_EQ(link.TxTime(4), 9u);
  EXPECT_GT(end - link.LastWriteTick.load(), int64_t{9 + 50});
  // An upper bound, so a wait far longer than the rule still fails the test.
  EXPECT_LT(end - start, 1000);
}

TEST_F(TakeEcr, GoodBlockIsCheckedThenAcknowledged) {
  std::vector<std::pair<int, std::string>> checked;
  // The check gets the link itself as sender, accept already true, the taken ECR number and the
  // block text; each call is recorded and checked after Join.
  link.OnCheckBlock = [&](TBasicCommunicationObject& sender, uint8_t ecrNo, bool& accept,
                          const std::string& text) {
    EXPECT_EQ(&sender, &link);
    EXPECT_TRUE(accept);
    checked.emplace_back(ecrNo, text);
  };
  std::string take, ack;
  EcrScript ecr([&] {
    take = line.Read(4, 2000);
    // Stray bytes ahead of the block must be skipped, not taken as part of it.
    line.Write(Bytes({0xFE, 0x41}) + EcrBlock("InLine"));
    ack = line.Read(2, 2000);
  });
  std::string block;
  EXPECT_EQ(link.TakeEcr(42, block, 255), lrOK);
  ecr.Join();
  EXPECT_EQ(take, TakeFrame(42));
  EXPECT_EQ(block, "InLine");
  EXPECT_EQ(ack, AckNakFrame(kACK));
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0].first, 42);
  EXPECT_EQ(checked[0].second, "InLine");
}

TEST_F(TakeEcr, BlockIsCutToMaxLenAnd255) {
  const std::string longText(300, 'z');
  const struct {
    int maxLen;
    std::size_t expected;
  } cases[] = {{3, 3}, {0, 0}, {-1, 0}, {1000, 255}};
  for (const auto& c : cases) {
    std::string checkedText;
    link.OnCheckBlock = [&](TBasicCommunicationObject&, uint8_t, bool&, const std::string& t) {
      checkedText = t;
    };
    EcrScript ecr([&] {
      line.Read(4, 2000);
      line.Write(EcrBlock(longText));
      line.Read(2, 2000);
    });
    std::string block;
    EXPECT_EQ(link.TakeEcr(1, block, c.maxLen), lrOK) << c.maxLen;
    ecr.Join();
    EXPECT_EQ(block, longText.substr(0, c.expected)) << c.maxLen;
    EXPECT_EQ(checkedText, longText) << "the check sees the whole text";
  }
}

TEST_F(TakeEcr, LfThenSilenceIsByteTimeOut) {
  int64_t lfWritten = 0;
  EcrScript ecr([&] {
    line.Read(4, 2000);
    lfWritten = TickMs();
    // An LF starts a block; after one more byte and silence, TakeEcr must return lrByteTimeOut
    // rather than lrTimeOut, more than 100 ms after the LF.
    line.Write(Bytes({kLF, 'a'}));
  });
  std::string block;
  EXPECT_EQ(link.TakeEcr(3, block, 255), lrByteTimeOut);
  const int64_t end = TickMs();
  ecr.Join();
  EXPECT_EQ(block, "");
  EXPECT_GT(end - lfWritten, 100);
  EXPECT_LT(end - lfWritten, 1000);
}

TEST_F(TakeEcr, RefusedOrBadBlockIsNotAnswered) {
  const struct {
    const char* name;
    bool accept;
    std::string reply;
    LinkResult expected;
    const char* expectedBlock;
  } cases[] = {
      {"refused by the check", false, EcrBlock("S;1;item;"), lrRefused, "S;1;item;"},
      {"bad CRC", true, WithBadCrc(EcrBlock("S;1;item;")), lrBadCRC, ""},
  };
  for (const auto& c : cases) {
    link.OnCheckBlock = [&](TBasicCommunicationObject&, uint8_t, bool& accept, const std::string&) {
      accept = c.accept;
    };
    std::string afterBlock;
    EcrScript ecr([&] {
      line.Read(4, 2000);
      line.Write(c.reply);
      afterBlock = line.ReadFor(150);
    });
    std::string block;
    EXPECT_EQ(link.TakeEcr(12, block, 255), c.expected) << c.name;
    ecr.Join();
    EXPECT_EQ(block, c.expectedBlock) << c.name;
    EXPECT_EQ(afterBlock, "") << c.name << ": nothing may answer the block";
  }
}

TEST_F(TakeEcr, StaleInputIsDiscardedBeforeTheTake) {
  // Written before TakeEcr is called, so TakeEcr must drop it before sending the take; otherwise
  // the block would read "old".
  line.Write(EcrBlock("old"));  // left over from an earlier exchange
  std::string ack;
  EcrScript ecr([&] {
    line.Read(4, 2000);
    line.Write(EcrBlock("new"));
    ack = line.Read(2, 2000);
  });
  std::string block;
  EXPECT_EQ(link.TakeEcr(5, block, 255), lrOK);
  ecr.Join();
  EXPECT_EQ(block, "new");
  EXPECT_EQ(ack, AckNakFrame(kACK));
}

}  // namespace
}  // namespace till::test
