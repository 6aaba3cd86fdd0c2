// Client IDs, sending by ID, the slot limit, dropped clients and failing handlers.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/client_message.h"
#include "common/log_file.h"
#include "sock_server_fixture.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
namespace {

class SockServerIds : public ::testing::Test, public SockServerFixture {
 protected:
  void SetUp() override { server.Start(); }

  // Counts at least n disconnects, so earlier ones from the same test still satisfy later waits.
  bool WaitDisconnects(std::size_t n) {
    return events.WaitFor([&] { return events.disconnects.size() >= n; });
  }
  // Sends a one-byte body and returns the exception text, or "no exception" when SendData
  // succeeds, so tests can compare the exact wording of each refusal.
  std::string SendError(uint16_t id) {
    try {
      server.SendData(id, "x");
    } catch (const ESockException& e) {
      return e.what();
    }
    return "no exception";
  }
};

// Trace: 1 is freed and handed out again; then 2 and 3 follow. With 1 and 3 in use, the freed 2
// comes back before the unused 4.
TEST_F(SockServerIds, LowestFreeIdFirstAndFreedIdsComeBack) {
  auto [c1, id1] = Open();
  EXPECT_EQ(id1, 1);
  c1->Close();
  ASSERT_TRUE(WaitDisconnects(1));
  EXPECT_EQ(Disconnects(), std::vector<uint16_t>{1});

  auto [d1, again] = Open();
  EXPECT_EQ(again, 1);
  auto [d2, id2] = Open();
  auto [d3, id3] = Open();
  EXPECT_EQ(id2, 2);
  EXPECT_EQ(id3, 3);
  d2->Close();
  ASSERT_TRUE(WaitDisconnects(2));
  auto [d4, reused] = Open();
  EXPECT_EQ(reused, 2);
  auto [d5, next] = Open();
  EXPECT_EQ(next, 4);
}

TEST_F(SockServerIds, SendDataRefusesBadAndFreeIds) {
  auto [client, id] = Open();
  ASSERT_EQ(id, 1);
  // Per these cases, 0 and anything above 500 get the bad-ID message, while 2 and 500 are in range
  // but unassigned and get the not-assigned message.
  EXPECT_EQ(SendError(0), "TSockServer - SendData: Error client ID: 0");
  EXPECT_EQ(SendError(501), "TSockServer - SendData: Error client ID: 501");
  EXPECT_EQ(SendError(65535), "TSockServer - SendData: Error client ID: 65535");
  EXPECT_EQ(SendError(2), "TSockServer - SendData: Socket is NOT assigned ! Client ID: 2");
  EXPECT_EQ(SendError(500), "TSockServer - SendData: Socket is NOT assigned ! Client ID: 500");
  client->Close();
  ASSERT_TRUE(WaitDisconnects(1));
  EXPECT_EQ(SendError(1), "TSockServer - SendData: Socket is NOT assigned ! Client ID: 1");
}

TEST_F(SockServerIds, SendDataPutsTheLengthByteInFrontAndCutsAt255) {
  auto [client, id] = Open();
  const std::string message = BuildMessage(5, 4, 12, 0, "", "R2;1;");
  server.SendData(id, message);
  // 300 bytes go out as length byte 0xff followed by only the first 255 'q's; the remaining 45 are
  // not sent.
  server.SendData(id, std::string(300, 'q'));
  const std::string expected = std::string(1, static_cast<char>(message.size())) + message +
                               std::string(1, '\xff') + std::string(255, 'q');
  EXPECT_EQ(client->Read(expected.size()), expected);
}

TEST_F(SockServerIds, AnsweringFromTheDataHandlerRoundTrips) {
  server.OnDataIn = [this](uint16_t id, const std::string& d) { server.SendData(id, "re:" + d); };
  auto [client, id] = Open();
  for (int k = 0; k < 50; ++k) {
    const std::string m = "ping " + std::to_string(k);
    client->Send(FrameMessage(m));
    // 1 + 3 + m.size() is the length byte, the "re:" prefix and the echoed text. Each reply is
    // read before the next ping is sent.
    EXPECT_EQ(client->Read(1 + 3 + m.size()), FrameMessage("re:" + m));
  }
}

TEST_F(SockServerIds, The501stConnectionIsClosedAtOnceAndGetsNoId) {
  rlimit lim{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lim), 0);
  // 501 client sockets plus their accepted server ends make about 1002 descriptors, with room left
  // for the listener and the process's other files.
  const rlim_t need = 1200;  // both ends of 501 connections live in this process
  if (lim.rlim_cur < need) {
    if (lim.rlim_max < need) GTEST_SKIP() << "RLIMIT_NOFILE hard limit below " << need;
    lim.rlim_cur = need;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lim), 0);
  }
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int k = 1; k <= kMaxClients; ++k) {
    auto [client, id] = Open();
    ASSERT_EQ(id, k);
    clients.push_back(std::move(client));
  }
  TestClient extra(Port());
  // The 501st connection is accepted and closed at once. It raises no connect, disconnect or error
  // event, as the three checks that follow confirm.
  EXPECT_TRUE(extra.WaitClosed());
  Settle();
  EXPECT_EQ(events.Read<std::size_t>([&] { return events.connects.size(); }), 500u);
  EXPECT_TRUE(Disconnects().empty());
  EXPECT_EQ(ErrorCount(), 0u);

  // The others still work, and a freed ID is handed out again.
  server.SendData(500, "still here");
  EXPECT_EQ(clients[499]->Read(11), FrameMessage("still here"));
  // clients[41] holds ID 42 because the IDs were handed out as 1 to 500 in order.
  clients[41]->Close();
  ASSERT_TRUE(WaitDisconnects(1));
  EXPECT_EQ(Disconnects(), std::vector<uint16_t>{42});
  auto [late, id] = Open();
  EXPECT_EQ(id, 42);
}

TEST_F(SockServerIds, OutOfDescriptorsIsReportedAndAcceptingResumesLater) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The limit is set 32 above the highest open descriptor, so the filler loop below uses up the
  // rest quickly.
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  std::vector<int64_t> errorTimes;  // written before the events, read after them
  server.OnError = [&](int err, const std::string& txt) {
    errorTimes.push_back(TickMs());
    events.Error(err, txt);
  };
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(highest + 32);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  // The client's socket first, then every descriptor left is taken, then it connects: the
  // server's accept finds no descriptor.
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  std::vector<int> filler;
  // dup takes every descriptor left under the limit. The client socket already exists, so it can
  // still connect, but the server's accept then fails with EMFILE.
  for (int fd; (fd = ::dup(client)) >= 0;) filler.push_back(fd);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(Port());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int connected = ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Paused, not spinning: the second try comes after the pause.
  const bool reported = events.WaitFor([&] { return events.errors.size() >= 2; });
  // Cleanup comes before the asserts, because a failing ASSERT returns early and would leave the
  // process without descriptors and with the lowered limit.
  for (int fd : filler) ::close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(connected, 0);
  ASSERT_TRUE(reported);
  using Error = std::pair<int, std::string>;
  EXPECT_EQ(events.Read<Error>([&] { return events.errors[0]; }), Error(EMFILE, "Accepting invalid socket"));
  // The connection waited in the backlog and is taken once descriptors are free again.
  ASSERT_TRUE(events.WaitFor([&] { return events.connects.size() == 1; }));
  EXPECT_EQ(events.Read<uint16_t>([&] { return events.connects[0]; }), 1);
  // At least 90 ms between the first and second report shows that accept pauses after EMFILE
  // instead of retrying in a tight loop.
  EXPECT_GE(errorTimes[1] - errorTimes[0], 90);
  ::close(client);
}

TEST_F(SockServerIds, DropClientClosesWithoutOnDisconnectAndFreesTheId) {
  auto [a, idA] = Open();
  auto [b, idB] = Open();
  // The dropped ID is freed and its socket closed, but OnDisconnect is not called: at the end only
  // idB appears among the disconnects.
  server.DropClient(idA);
  EXPECT_TRUE(a->WaitClosed());
  EXPECT_EQ(SendError(idA), "TSockServer - SendData: Socket is NOT assigned ! Client ID: 1");
  // A repeated drop and an ID of 0 must return without throwing, or the test fails here.
  server.DropClient(idA);  // twice is harmless
  server.DropClient(0);
  auto [c, idC] = Open();
  EXPECT_EQ(idC, idA);
  b->Close();
  ASSERT_TRUE(WaitDisconnects(1));
  Settle();
  EXPECT_EQ(Disconnects(), std::vector<uint16_t>{idB});
}

TEST_F(SockServerIds, FailingHandlersAreLoggedAndNeverStopTheServer) {
  TempDir dir;
  SetLogLocation(dir.path(), "tillhub");
  ASSERT_EQ(OpenLog(), 0);
  // The handlers record the call before throwing, so the test sees that they ran even though they
  // fail.
  server.OnDataIn = [this](uint16_t id, const std::string& d) {
    events.DataIn(id, d);
    if (d == "boom") throw std::runtime_error("handler failed");
  };
  server.OnDisconnect = [this](uint16_t id) {
    events.Disconnect(id);
    throw std::logic_error("disconnect handler failed");
  };
  auto [client, id] = Open();
  client->Send(FrameMessage("boom") + FrameMessage("after"));
  ASSERT_TRUE(WaitData(2));
  // "after" arrives in the same write as "boom", so its delivery shows that the exception did not
  // stop the rest of the buffer from being processed.
  EXPECT_EQ(Data(), (std::vector<Received>{{id, "boom"}, {id, "after"}}));

  client->Close();
  ASSERT_TRUE(WaitDisconnects(1));
  // The slot was freed although the handler threw.
  auto [next, nextId] = Open();
  // The reused ID proves the slot was released even though OnDisconnect threw.
  EXPECT_EQ(nextId, id);
  CloseLog();
  const std::string log = ReadFile(LogFilePath());
  // Each log entry names the handler, then the exception's type name, then what() on the same
  // check's next line.
  EXPECT_NE(log.find("EXCEPTION in TSockServer.OnDataIn - runtime_error:"), std::string::npos) << log;
  EXPECT_NE(log.find("handler failed"), std::string::npos);
  EXPECT_NE(log.find("EXCEPTION in TSockServer.OnDisconnect - logic_error:"), std::string::npos) << log;
}

}  // namespace
}  // namespace till::test
