/*
 * Runs scripted workers on their own thread and checks the lifecycle the progress runners rely on.
 * ScriptedJob sets each of its Statuses in turn, then calls its Fail hook if one is set. Resume
 * starts the worker and WaitFor waits for it to end. Each status reaches the OnProgress sink.
 * OnDone runs once at the end, even after a failure, unless the job was cancelled. A failure is
 * kept in Error, and its wording depends on whether the worker derives from TEcrBaseProgressThread
 * or only from TSmProgressThread.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "progress_fixture.h"
#include "tool/link/block_socket.h"
#include "tool/link/ecr_srv_rpr_commands.h"
#include "tool/shell/ecr_base_progress_thread.h"

namespace till::test {
using namespace till::prog;
namespace {

// OnDone gets the worker itself as sender, and by then the worker already reports Finished, so a
// handler can read its final state.
TEST(ProgressThread, ReportsStatusesInOrderAndCallsOnDoneOnce) {
  ScriptedJob<TSmProgressThread> job;
  job.Statuses = {"Read item line 1 of 3", "Read item line 2 of 3", "Read item line 3 of 3"};
  RecordingSink sink;
  job.OnProgress = &sink;
  std::atomic<int> done{0};
  job.OnDone = [&](TSmProgressThread& sender) {
    EXPECT_EQ(&sender, &job);
    EXPECT_TRUE(sender.Finished());
    ++done;
  };
  // Before Resume a worker is neither started nor finished, so these flags tell a run that never
  // began from one that ended.
  EXPECT_FALSE(job.Finished());
  EXPECT_FALSE(job.Started());

  job.Resume();
  // WaitFor returns only after the worker has ended, so the checks below see its final state
  // without racing the thread.
  job.WaitFor();

  EXPECT_EQ(sink.Texts(), job.Statuses);
  EXPECT_EQ(job.StatusText, "Read item line 3 of 3");
  EXPECT_TRUE(job.Finished());
  EXPECT_FALSE(job.Error);
  EXPECT_EQ(done, 1);
  // A worker cannot be restarted; a second Resume throws instead of running DoWork again.
  EXPECT_THROW(job.Resume(), std::logic_error);  // a worker runs once
}

TEST(ProgressThread, CancelledBeforeTheEndSkipsOnDone) {
  ScriptedJob<TSmProgressThread> job;
  // Fail runs on the worker thread after all statuses, so Cancel here lands before the worker
  // ends; the run finishes Terminated and OnDone is skipped.
  job.Fail = [&] { job.Cancel(); };  // as if the main thread cancelled during the last row
  std::atomic<int> done{0};
  job.OnDone = [&](TSmProgressThread&) { ++done; };
  job.Resume();
  job.WaitFor();
  EXPECT_TRUE(job.Finished());
  EXPECT_TRUE(job.Terminated());
  EXPECT_EQ(done, 0);
}

// How each kind of failure reads for the user, for workers with and without the server wording.
TEST(ProgressThread, ErrorIsCarriedOutWithItsText) {
  // Refused, reset and graceful close carry socket codes that decide the server-side prefix; the
  // command exception and a plain runtime_error carry none.
  const EBlockSockException refused(ECONNREFUSED, "Socket connect error !\r\nConnection refused");
  const EBlockSockException reset(ECONNRESET, "Socket - recv error !\r\nConnection reset by peer");
  const EBlockSockException graceful(kSockGracefulClose, "Socket - Graceful close!");
  const EEcrCommandException command("Error in command !\r\nError: 5\r\nx", 0, 5);
  const std::string refusedText = refused.what(), resetText = reset.what();
  const std::string gracefulText = graceful.what(), commandText = command.what();

  struct Case {
    std::function<void()> fail;
    std::string serverWording;  // TEcrBaseProgressThread
    std::string plain;          // TSmProgressThread and TEcrInLineThread
  };
  // For example, in the refused case the server worker's text becomes "No connection to ECR Server
  // !", a blank line, then the socket text. Reset and graceful close both get the TCP
  // communication prefix, while the other workers keep the text unchanged.
  const Case cases[] = {
      {[&] { throw refused; }, "No connection to ECR Server !\r\n\r\n" + refusedText, refusedText},
      {[&] { throw reset; }, "Error in TCP communication with ECR Server !\r\n\r\n" + resetText, resetText},
      {[&] { throw graceful; }, "Error in TCP communication with ECR Server !\r\n\r\n" + gracefulText,
       gracefulText},
      {[&] { throw command; }, commandText, commandText},
      {[] { throw std::runtime_error("plain"); }, "plain", "plain"},
  };
  for (const Case& c : cases) {
    ScriptedJob<TEcrBaseProgressThread> server;
    ScriptedJob<TSmProgressThread> plain;
    std::atomic<int> done{0};
    // Both workers count into one counter, so 2 at the end means each called OnDone exactly once.
    for (TSmProgressThread* job :
         {static_cast<TSmProgressThread*>(&server), static_cast<TSmProgressThread*>(&plain)}) {
      job->OnDone = [&](TSmProgressThread&) { ++done; };
    }
    server.Statuses = plain.Statuses = {"Row 1"};
    server.Fail = plain.Fail = c.fail;
    server.Resume();
    plain.Resume();
    server.WaitFor();
    plain.WaitFor();
    ASSERT_TRUE(server.Error);
    ASSERT_TRUE(plain.Error);
    EXPECT_EQ(server.Error->what(), c.serverWording);
    EXPECT_EQ(plain.Error->what(), c.plain);
    EXPECT_TRUE(server.Finished());
    // StatusText keeps the last status set before the failure, so a report can say how far the run
    // got.
    EXPECT_EQ(server.StatusText, "Row 1");
    EXPECT_EQ(done, 2);  // a failed job still ends with OnDone
  }
}

}  // namespace
}  // namespace till::test
