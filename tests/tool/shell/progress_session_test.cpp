#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <sstream>
#include <thread>

#include "common/ticks.h"
#include "progress_fixture.h"
#include "tool/link/fake_hub.h"
#include "tool/shell/terminal_progress_runner.h"

namespace till::test {
using namespace till::prog;
namespace {

// Takes the ECR, then never answers a command: a worker's read blocks until it is cancelled.
std::optional<std::string> TakeThenSilence(const ClientMessage& m) {
  if (m.Cmd == 1) return FakeHub::Reply(m, 0);
  return std::nullopt;
}

bool SawCommand(const FakeHub& hub) {
  for (const auto& r : hub.Requests()) {
    if (r.Cmd == 4) return true;
  }
  return false;
}

TEST(ProgressSession, RefusedConnectionShowsOneBoxWithTheWorkersWording) {
  const uint16_t port = FreePort();
  // The socket's own text, then where the tool tried to go and what to do about it.
  const std::string socketText = "Error code: " + std::to_string(ECONNREFUSED) +
                                 "\r\nSocket connect error !\r\n" + std::strerror(ECONNREFUSED) +
                                 "\r\n\r\nECR server: 127.0.0.1:" + std::to_string(port) +
                                 "\r\nNothing answers there: start Tillhub on that computer"
                                 "\r\nCheck the address and port in Configuration > ECR Server.";
  PluTableReader plu;
  InLineReader inLine;
  plu.Connection.ServerPort = inLine.Connection.ServerPort = port;
  const std::pair<TSmProgressThread*, std::string> cases[] = {
      {&plu, "No connection to ECR Server !\r\n\r\n" + socketText},
      {&inLine, socketText},
  };
  for (const auto& [worker, expected] : cases) {
    RecordingMessageBox box;
    std::ostringstream out;
    TerminalProgressRunner runner(out);
    const int64_t start = TickMs();
    EXPECT_FALSE(RunShowingError(runner, *worker, "Read operators from ECR 1"));
    EXPECT_LT(TickMs() - start, 5000);  // at once, not after a time-out
    ASSERT_EQ(box.Shown.size(), 1u);
    EXPECT_EQ(box.Shown[0].Text, expected);
    EXPECT_EQ(box.Shown[0].Kind, mkError);
    EXPECT_FALSE(worker->Error);  // raised, so no longer the worker's
  }
  EXPECT_EQ(plu.Rows, 0);
}

TEST(ProgressSession, CancelBreaksABlockedReadAtOnce) {
  FakeHub hub(TakeThenSilence);
  InLineReader worker;
  worker.Connection.ServerPort = hub.Port();
  worker.Connection.EcrLogNo = 12;
  std::atomic<int> done{0};
  worker.OnDone = [&](TSmProgressThread&) { ++done; };
  EndSignal ended(worker);

  worker.Resume();
  ASSERT_TRUE(hub.WaitUntil([&] { return SawCommand(hub); }));
  const int64_t start = TickMs();
  worker.Cancel();
  ASSERT_TRUE(ended.Wait());
  EXPECT_LT(TickMs() - start, 3000);
  worker.WaitFor();

  EXPECT_TRUE(worker.Finished());
  EXPECT_TRUE(worker.Terminated());
  EXPECT_EQ(done, 0);
  EXPECT_EQ(worker.Rows, 0);
  EXPECT_EQ(hub.Requests()[0].EcrNo, 12);
  EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; }));  // session closed by the worker
  EXPECT_FALSE(worker.Commands->Connected());
}

struct sigaction CurrentSigint() {
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  return now;
}

extern "C" void MarkerHandler(int) {}

TEST(ProgressSession, CtrlCCancelsTheRunWithoutErrorAndRestoresTheHandler) {
  struct sigaction marker {};
  marker.sa_handler = MarkerHandler;
  sigemptyset(&marker.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGINT, &marker, &before), 0);

  FakeHub hub(TakeThenSilence);
  InLineReader worker;
  worker.Connection.ServerPort = hub.Port();
  std::ostringstream out;
  TerminalProgressRunner runner(out);
  std::atomic<bool> blocked{false};
  std::thread presser([&] {
    blocked = hub.WaitUntil([&] { return SawCommand(hub); });
    // Without the blocked read the run is not surely going: cancel directly so the test ends.
    if (blocked) {
      kill(getpid(), SIGINT);
    } else {
      worker.Cancel();
    }
  });
  EXPECT_NO_THROW(runner.RunWithProgress(worker, "Read operators from ECR 1"));
  presser.join();

  EXPECT_TRUE(blocked);
  EXPECT_TRUE(worker.Terminated());
  EXPECT_FALSE(worker.Error);  // the failed read of a cancelled run is not an error
  EXPECT_EQ(CurrentSigint().sa_handler, &MarkerHandler);
  EXPECT_EQ(out.str().rfind("Read operators from ECR 1\n\rRead operator 1 (elapsed 0:0", 0), 0u) << out.str();
  EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; }));
  sigaction(SIGINT, &before, nullptr);
}

}  // namespace
}  // namespace till::test
