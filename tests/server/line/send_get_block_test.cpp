/*
 * These tests drive the link's SendBlock and GetBlock against a scripted ECR on a pseudo-terminal.
 * An EcrScript thread reads what the server writes and answers with ACK, NAK or ECR blocks, while
 * the test thread calls the link and then joins the script before checking what it recorded. They
 * cover repeating a block on NAK up to nine transmissions, NAK-ing a bad CRC and accepting the
 * repeat, giving up after nine bad copies, and time-outs counted from the server's last write plus
 * its transmission time.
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

using SendBlock = LinkOnPty;
using GetBlock = LinkOnPty;

TEST_F(SendBlock, RepeatsOnNakUpToNineTransmissions) {
  // The same frame is expected on every transmission, so a repeat must resend the block byte for
  // byte.
  const std::string frame = BuildBlock("R2;1;", *PreambleCount(4800));
  const struct {
    const char* name;
    // The number of replies is also the number of transmissions the case expects; with nine NAKs
    // the link must return lrNAK without a tenth try.
    std::vector<std::string> replies;  // one reply per transmission
    LinkResult expected;
  } cases[] = {
      {"ACK at once", {Bytes({kACK})}, lrOK},
      {"stray bytes before ACK", {Bytes({0xFE, 'x', 0xFF, kACK})}, lrOK},
      {"two NAKs then ACK", {Bytes({kNAK}), Bytes({kNAK}), Bytes({kACK})}, lrOK},
      {"nine NAKs", std::vector<std::string>(9, Bytes({kNAK})), lrNAK},
  };
  for (const auto& c : cases) {
    int transmissions = 0;
    std::string extra;
    // The script captures by reference and runs on its own thread, so transmissions and extra are
    // read only after Join.
    EcrScript ecr([&] {
      for (const auto& reply : c.replies) {
        const std::string got = line.Read(frame.size(), 2000);
        if (got != frame) {
          ADD_FAILURE() << c.name << ": transmission " << transmissions + 1 << " not the block";
          return;
        }
        ++transmissions;
        line.Write(reply);
      }
      // Listens 150 ms after the last reply; any byte caught here would be a transmission after
      // SendBlock already had its result.
      extra = line.ReadFor(150);
    });
    EXPECT_EQ(link.SendBlock("R2;1;"), c.expected) << c.name;
    ecr.Join();
    EXPECT_EQ(transmissions, static_cast<int>(c.replies.size())) << c.name;
    EXPECT_EQ(extra, "") << c.name << ": no transmission after the result";
  }
}

// GetBlock counts from the server's last write, normally the block that asked for the answer.
class GetBlockAfterSend : public LinkOnPty {
 protected:
  // Reads the request block and ACKs it, so SendBlock returns lrOK and the request is the server's
  // last write before GetBlock starts counting.
  void AskAndAcknowledge() {
    const std::string frame = BuildBlock("R2;1;", *PreambleCount(4800));
    EXPECT_EQ(line.Read(frame.size(), 2000), frame);
    line.Write(Bytes({kACK}));
  }
};

TEST_F(GetBlockAfterSend, BadCrcIsNakedAndGoodRepeatAccepted) {
  std::string nak, ack;
  EcrScript ecr([&] {
    AskAndAcknowledge();
    // The copy with a broken CRC must draw a NAK; the good repeat that follows must draw an ACK
    // and be the only text GetBlock returns.
    line.Write(WithBadCrc(EcrBlock("2;Ivan;1234;")));
    nak = line.Read(2, 2000);
    line.Write(EcrBlock("2;Ivan;1234;"));
    ack = line.Read(2, 2000);
  });
  ASSERT_EQ(link.SendBlock("R2;1;"), lrOK);
  // Prefilled so the test shows GetBlock overwrites the output instead of leaving old text.
  std::string block = "stale";
  EXPECT_EQ(link.GetBlock(block, 255, 2000), lrOK);
  ecr.Join();
  EXPECT_EQ(nak, AckNakFrame(kNAK));
  EXPECT_EQ(ack, AckNakFrame(kACK));
  EXPECT_EQ(block, "2;Ivan;1234;");
}

TEST_F(GetBlockAfterSend, NineBadCopiesEndWithNakAfterEightNaks) {
  int naks = 0;
  std::string extra;
  EcrScript ecr([&] {
    AskAndAcknowledge();
    for (int copy = 0; copy < 9; ++copy) {
      line.Write(WithBadCrc(EcrBlock("2;Ivan;")));
      // Only the first eight bad copies get a NAK; after the ninth the link returns lrNAK and
      // answers nothing.
      if (copy < 8) {
        if (line.Read(2, 2000) != AckNakFrame(kNAK)) return;
        ++naks;
      }
    }
    extra = line.ReadFor(150);
  });
  ASSERT_EQ(link.SendBlock("R2;1;"), lrOK);
  std::string block = "stale";
  EXPECT_EQ(link.GetBlock(block, 255, 2000), lrNAK);
  ecr.Join();
  EXPECT_EQ(naks, 8);
  EXPECT_EQ(extra, "") << "the last bad copy is not answered";
  EXPECT_EQ(block, "");
}

// After the NAK the script goes quiet; even with a 5000 ms answer time GetBlock must stop with
// lrByteTimeOut, more than 100 ms but less than 1000 ms after the NAK was sent.
TEST_F(GetBlockAfterSend, RepeatMustBeginWithin100msOfTheNak) {
  std::string nak;
  EcrScript ecr([&] {
    AskAndAcknowledge();
    line.Write(WithBadCrc(EcrBlock("x")));
    nak = line.Read(2, 2000);
  });
  ASSERT_EQ(link.SendBlock("R2;1;"), lrOK);
  std::string block;
  EXPECT_EQ(link.GetBlock(block, 255, 5000), lrByteTimeOut);
  const int64_t end = TickMs();
  ecr.Join();
  EXPECT_EQ(nak, AckNakFrame(kNAK));
  // The last write is the NAK; the 100 ms count from the moment it has left.
  const int64_t nakEnd = link.LastWriteTick.load() + link.LastTxTime.load();
  EXPECT_GT(end - nakEnd, 100);
  EXPECT_LT(end - nakEnd, 1000);
}

TEST_F(GetBlockAfterSend, SilenceIsTimeOutAfterTheAnswerTime) {
  EcrScript ecr([&] { AskAndAcknowledge(); });
  ASSERT_EQ(link.SendBlock("R2;1;"), lrOK);
  ecr.Join();
  std::string block = "stale";
  EXPECT_EQ(link.GetBlock(block, 255, 200), lrTimeOut);
  const int64_t end = TickMs();
  // With the 200 ms answer time, the time-out must come later than the last write plus 200 ms plus
  // that write's transmission time.
  EXPECT_GT(end - link.LastWriteTick.load(), 200 + int64_t{link.LastTxTime.load()});
  EXPECT_LT(end - link.LastWriteTick.load(), 1500);
  EXPECT_EQ(block, "");
}

}  // namespace
}  // namespace till::test
