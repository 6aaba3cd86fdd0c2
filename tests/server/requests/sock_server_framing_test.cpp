// How the server cuts each connection's byte stream into messages.
#include <gtest/gtest.h>

#include "common/client_message.h"
#include "sock_server_fixture.h"

namespace till::test {
using namespace till::hub;
namespace {

// Cycles through 50 byte values starting at first, so Bytes(100, 'A') runs 'A' to 'r' twice;
// content that changes from byte to byte makes a cut at the wrong place show up as a mismatch.
std::string Bytes(std::size_t n, char first) {
  std::string s;
  for (std::size_t k = 0; k < n; ++k) s += static_cast<char>(first + static_cast<char>(k % 50));
  return s;
}

class SockServerFraming : public ::testing::Test, public SockServerFixture {
 protected:
  void SetUp() override { server.Start(); }
};

TEST_F(SockServerFraming, MessageInPiecesIsDeliveredOnceWholeAfterTheLastPiece) {
  auto [client, id] = Open();
  const std::string message = Bytes(100, 'A');
  const std::string frame = FrameMessage(message);
  // 101 is one length byte plus the 100 message bytes; the cuts at 61 and 71 below depend on this
  // size.
  ASSERT_EQ(frame.size(), 101u);

  client->Send(frame.substr(0, 61));  // length byte and 60 bytes
  Settle();
  // After 61 of 101 bytes nothing may come out; Settle lets the reactor handle what arrived before
  // the count is checked.
  EXPECT_EQ(DataCount(), 0u);
  client->Send(frame.substr(61, 10));
  Settle();
  EXPECT_EQ(DataCount(), 0u);
  client->Send(frame.substr(71, 30));
  // A marker after it: had any piece been delivered on its own, it would show before the marker.
  client->Send(FrameMessage("marker"));
  ASSERT_TRUE(WaitData(2));
  Settle();
  EXPECT_EQ(Data(), (std::vector<Received>{{id, message}, {id, "marker"}}));
}

TEST_F(SockServerFraming, OneWriteGivesItsMessagesInOrder) {
  const std::string big = Bytes(255, 'a');
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"two messages in one segment", FrameMessage("first") + FrameMessage("second"), {"first", "second"}},
      {"zero length byte before a message", std::string(1, '\0') + FrameMessage("only"), {"only"}},
      {"zero length bytes around and between",
       std::string(2, '\0') + FrameMessage("x") + std::string(1, '\0') + FrameMessage("y") +
           std::string(1, '\0'),
       {"x", "y"}},
      {"longest message and a one-byte one", FrameMessage(big) + FrameMessage("z"), {big, "z"}},
      {"a length byte of 5 takes the next 5 bytes whatever they are",
       std::string("\x05") + std::string("\x00\x01\x02\x03\x04", 5),
       {std::string("\x00\x01\x02\x03\x04", 5)}},
  };
  // Each case gets a fresh client and a trailing "end" frame. Waiting for before plus the case's
  // messages plus one means the whole stream was read, and any extra message would shift the
  // comparison below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = DataCount();
    auto [client, id] = Open();
    client->Send(c.stream + FrameMessage("end"));
    ASSERT_TRUE(WaitData(before + c.messages.size() + 1));
    Settle();
    std::vector<Received> expected;
    for (const std::string& m : c.messages) expected.push_back({id, m});
    expected.push_back({id, "end"});
    const std::vector<Received> all = Data();
    // Data() keeps everything from earlier cases, so only the entries added from before onwards
    // are compared.
    EXPECT_EQ(std::vector<Received>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), expected);
  }
}

TEST_F(SockServerFraming, IncompleteMessageIsLostWhenTheClientGoes) {
  auto [client, id] = Open();
  // The trailing 0x0a length byte announces 10 bytes but only the 4 of "part" follow, so that
  // message never completes.
  client->Send(FrameMessage("whole") + std::string("\x0a"
                                                   "part",
                                                   5));
  ASSERT_TRUE(WaitData(1));
  client->Close();
  ASSERT_TRUE(events.WaitFor([&] { return events.disconnects.size() == 1; }));
  // The disconnect drops the half message rather than delivering what arrived of it.
  EXPECT_EQ(Data(), (std::vector<Received>{{id, "whole"}}));
  EXPECT_EQ(Disconnects(), std::vector<uint16_t>{id});
}

TEST_F(SockServerFraming, EachClientsMessagesGoWithItsId) {
  auto [a, idA] = Open();
  auto [b, idB] = Open();
  ASSERT_NE(idA, idB);
  // Interleaved halves: each connection keeps its own partial message.
  const std::string fa = FrameMessage("from a"), fb = FrameMessage("from b");
  // Each first piece ends inside the frame's body. Because a is finished first and WaitData(1)
  // sees exactly "from a", a's buffer cannot have picked up b's 4 pending bytes.
  a->Send(fa.substr(0, 3));
  b->Send(fb.substr(0, 4));
  a->Send(fa.substr(3));
  ASSERT_TRUE(WaitData(1));
  b->Send(fb.substr(4));
  ASSERT_TRUE(WaitData(2));
  EXPECT_EQ(Data(), (std::vector<Received>{{idA, "from a"}, {idB, "from b"}}));
}

}  // namespace
}  // namespace till::test
