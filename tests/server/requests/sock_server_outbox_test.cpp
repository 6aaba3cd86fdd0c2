// Sending never blocks: what a client does not take waits in its outbox, and a client that
// does not read at all is dropped once its outbox passes 64 KiB.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "common/client_message.h"
#include "common/log_file.h"
#include "sock_server_fixture.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
namespace {

class SockServerOutbox : public ::testing::Test, public SockServerFixture {
 protected:
  void SetUp() override { server.Start(); }
};

std::string Numbered(int k, std::size_t size) {
  std::string m = std::to_string(k) + ":";
  m.resize(size, static_cast<char>('a' + k % 26));
  return m;
}

TEST_F(SockServerOutbox, NonReaderIsDroppedWhileAnotherKeepsItsRoundTrips) {
  TempDir dir;
  SetLogLocation(dir.path(), "tillhub");
  ASSERT_EQ(OpenLog(), 0);
  server.OnDataIn = [this](uint16_t id, const std::string& d) { server.SendData(id, "re:" + d); };
  auto [sleeper, idSleeper] = Open(4096);
  auto [worker, idWorker] = Open();

  // The poll thread's part: send to the sleeper until the server gives up on it.
  std::atomic<bool> floodDone{false};
  // floodError, floodBytes and slowestCallMs are read only after the join.
  std::string floodError;
  std::size_t floodBytes = 0;
  int64_t slowestCallMs = 0;
  std::thread flood([&] {
    const std::string message(250, 'f');
    for (int k = 0; k < 400000 && floodError.empty(); ++k) {
      const int64_t t0 = TickMs();
      try {
        server.SendData(idSleeper, message);
        floodBytes += 1 + message.size();
      } catch (const ESockException& e) {
        floodError = e.what();
      }
      slowestCallMs = std::max(slowestCallMs, TickMs() - t0);
    }
    floodDone = true;
  });

  int roundTrips = 0;
  bool roundTripsOk = true;
  while (roundTripsOk && (!floodDone || roundTrips < 50)) {
    const std::string m = "ping " + std::to_string(roundTrips);
    worker->Send(FrameMessage(m));
    roundTripsOk = worker->Read(1 + 3 + m.size()) == FrameMessage("re:" + m);
    ++roundTrips;
  }
  // Were SendData ever to block on the full socket, closing the sleeper frees the flood thread
  // so that the test fails instead of hanging.
  const int64_t deadline = TickMs() + kWaitMs;
  while (!floodDone && TickMs() < deadline) {
    const std::string m = "more " + std::to_string(roundTrips++);
    worker->Send(FrameMessage(m));
    roundTripsOk = roundTripsOk && worker->Read(1 + 3 + m.size()) == FrameMessage("re:" + m);
  }
  if (!floodDone) sleeper->Close();
  flood.join();
  EXPECT_TRUE(roundTripsOk) << "after " << roundTrips << " round trips";
  EXPECT_EQ(floodError, "TSockServer - Not all bytes sended");
  EXPECT_GT(floodBytes, kOutboxLimit);
  EXPECT_LT(slowestCallMs, 1000);  // non-blocking: in practice microseconds

  ASSERT_TRUE(events.WaitFor([&] { return !events.disconnects.empty(); }));
  EXPECT_EQ(Disconnects(), std::vector<uint16_t>{idSleeper});
  EXPECT_TRUE(sleeper->WaitClosed());
  EXPECT_THROW(server.SendData(idSleeper, "x"), ESockException);
  CloseLog();
  const std::string log = ReadFile(LogFilePath());
  EXPECT_NE(log.find("Client " + std::to_string(idSleeper) +
                     " does not read: outbox over 65536 bytes, disconnected"),
            std::string::npos)
      << log;
}

// Parses a stream of frames holding Numbered() messages; the numbers in the order they came.
std::vector<int> Numbers(const std::string& stream) {
  std::vector<int> numbers;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t n = static_cast<uint8_t>(stream[at]);
    if (at + 1 + n > stream.size()) break;
    numbers.push_back(std::stoi(stream.substr(at + 1, n)));
    at += 1 + n;
  }
  return numbers;
}

TEST_F(SockServerOutbox, BacklogLeavesInOrderWhenTheClientReadsAgain) {
  auto [slow, id] = Open(4096);
  const std::size_t size = 200;
  int sent = 0;
  // Fill the socket until bytes start to wait in the outbox, then queue some more.
  while (server.OutboxSize(id) == 0 && sent < 200000) server.SendData(id, Numbered(sent++, size));
  ASSERT_GT(server.OutboxSize(id), 0u) << "the socket took " << sent << " messages";
  const std::size_t readiesBefore = events.Read<std::size_t>([&] { return events.readies.size(); });
  for (int k = 0; k < 200; ++k) server.SendData(id, Numbered(sent++, size));
  EXPECT_GT(server.OutboxSize(id), 200 * size);
  EXPECT_LE(server.OutboxSize(id), kOutboxLimit);

  const std::string stream = slow->Read(static_cast<std::size_t>(sent) * (1 + size));
  std::vector<int> expected(static_cast<std::size_t>(sent));
  for (int k = 0; k < sent; ++k) expected[static_cast<std::size_t>(k)] = k;
  EXPECT_EQ(Numbers(stream), expected);
  // The outbox has drained, and the server said so.
  EXPECT_TRUE(events.WaitFor([&] { return events.readies.size() > readiesBefore; }));
  EXPECT_EQ(events.Read<uint16_t>([&] { return events.readies.back(); }), id);
  EXPECT_EQ(server.OutboxSize(id), 0u);
  // Sending straight to the socket works again.
  server.SendData(id, Numbered(sent, size));
  EXPECT_EQ(Numbers(slow->Read(1 + size)), std::vector<int>{sent});
  Settle();
  EXPECT_TRUE(Disconnects().empty());
}

}  // namespace
}  // namespace till::test
