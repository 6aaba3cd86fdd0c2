// The ecrsim program as a process: its first line, its answers on the line, its exit.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/line/frames.h"
#include "sim/sim_fixture.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

// The program is looked for in the folder named by TILL_BIN_DIR, or in the current folder when it
// is unset.
std::string EcrsimPath() {
  const char* dir = std::getenv("TILL_BIN_DIR");
  return std::string(dir ? dir : ".") + "/ecrsim";
}

// ecrsim with its stdout on a pipe; killed and reaped at the end of the scope.
class EcrsimProcess {
 public:
  // The pipe is close-on-exec; the child's dup2 onto descriptor 1 leaves that copy open across
  // execv, so stdout alone carries the pipe into ecrsim.
  explicit EcrsimProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    const std::string path = EcrsimPath();
    // The program path also becomes argv[0].
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    // A failed execv ends the forked copy with _exit(127), skipping the atexit handlers and the
    // stdio flushing of the test process it duplicates.
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent closes its write end, so the read end reports EOF once ecrsim has ended.
    out_ = out[0];
  }
  // A process that Terminate did not reap is killed with SIGKILL and reaped here.
  ~EcrsimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }

  // Reads stdout until EOF or the deadline.
  std::string ReadOutput(int timeoutMs, bool untilNewline) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      // A newline ends the read, though text may already hold bytes past it from the same read.
      if (untilNewline && text.find('\n') != std::string::npos) break;
      pollfd p{out_, POLLIN, 0};
      // Polling in 50 ms slices rechecks the deadline; a timeout or poll error just loops.
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return text;  // EOF: the process has ended
      text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
  }

  // SIGTERM, then stdout is drained until EOF or the deadline; the result is the exit code, or 128
  // plus the signal number, so a SIGKILL gives 137.
  int Terminate() {
    ::kill(pid_, SIGTERM);
    ReadOutput(kWaitMs * 2, false);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Marking the process reaped keeps the destructor from signalling it again.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(EcrsimProgram, ServesItsEcrsAndEndsOnSigterm) {
  EcrsimProcess sim({"--ecrs", "3", "--silent", "4", "--speed", "9600"});
  const std::string first = sim.ReadOutput(kWaitMs, true);
  const std::string prefix = "ecrsim: line on ";
  // rfind with position 0 checks only that first starts with the prefix.
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
  ASSERT_EQ(first.back(), '\n');

  SlaveEnd slave;
  slave.Open(first.substr(prefix.size(), first.size() - prefix.size() - 1));
  // The first block read is ECR 3's poll block, so the take frame to ECR 4, named by --silent,
  // brings no block ahead of it.
  slave.Write(TakeFrame(4) + TakeFrame(3));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).raw, EcrBlock("1003;"));
  // After ACKing the poll block a command block is sent; the ECR ACKs it, then sends its answer
  // block.
  slave.Write(AckNakFrame(kACK) + BuildBlock("R2;1;", 9));
  EXPECT_EQ(slave.Read(1, kWaitMs), std::string(1, static_cast<char>(kACK)));
  // Without --model every ECR is a KL-200 with its tables.
  EXPECT_EQ(slave.ReadBlock(kWaitMs).text, "2;1;OPERATOR 1;1;");

  EXPECT_EQ(sim.Terminate(), 0);
}

// The line path from ecrsim's first line; empty when it did not come.
std::string LinePathOf(EcrsimProcess& sim) {
  const std::string first = sim.ReadOutput(kWaitMs, true);
  const std::string prefix = "ecrsim: line on ";
  if (first.rfind(prefix, 0) != 0 || first.back() != '\n') return {};
  return first.substr(prefix.size(), first.size() - prefix.size() - 1);
}

// ECR 3 sends its two --online blocks in the order given, then its plain poll block; each block is
// ACKed and the line freed before the next take.
TEST(EcrsimProgram, OnlineBlocksGoOutInOrderThenThePollBlock) {
  EcrsimProcess sim({"--ecrs", "3", "--online", "3:12345678;0;0;1;", "--online", "7:12345678;0;G;2;",
                     "--online", "3:12345678;0;2;5;1000;250;"});
  const std::string path = LinePathOf(sim);
  ASSERT_FALSE(path.empty());
  SlaveEnd slave;
  slave.Open(path);
  const std::string expected[] = {"12345678;0;0;1;", "12345678;0;2;5;1000;250;", "1003;"};
  for (const std::string& text : expected) {
    slave.Write(TakeFrame(3));
    EXPECT_EQ(slave.ReadBlock(kWaitMs).text, text);
    slave.Write(AckNakFrame(kACK) + FreeFrame(9));
  }
  // An ECR named only by --online is played too.
  slave.Write(TakeFrame(7));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).text, "12345678;0;G;2;");
  EXPECT_EQ(sim.Terminate(), 0);
}

TEST(EcrsimProgram, ShopEcrsSendMessagesOfTheirOwn) {
  EcrsimProcess sim({"--ecrs", "3,4", "--shop", "--shop-interval", "20", "--seed", "5"});
  const std::string path = LinePathOf(sim);
  ASSERT_FALSE(path.empty());
  SlaveEnd slave;
  slave.Open(path);
  for (const int ecrNo : {3, 4}) {
    std::string block;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Poll blocks like "1003;" are five characters, so polling goes on until a longer block comes
    // or ten seconds pass.
    while (block.size() <= 7 && std::chrono::steady_clock::now() < deadline) {
      slave.Write(TakeFrame(ecrNo));
      block = slave.ReadBlock(kWaitMs).text;
      slave.Write(AckNakFrame(kACK) + FreeFrame(9));
    }
    EXPECT_EQ(block.rfind("0000100" + std::to_string(ecrNo) + ";0;", 0), 0u) << block;
  }
  EXPECT_EQ(sim.Terminate(), 0);
}

TEST(EcrsimProgram, BadOnlineOptionIsRefused) {
  // The refused values are a number with no text, a colon with empty text, and ECR number 100;
  // each ends with exit code 2.
  for (const char* bad : {"3", "3:", "100:12345678;0;0;1;"}) {
    EcrsimProcess sim({"--online", bad});
    EXPECT_EQ(sim.ReadOutput(kWaitMs, false), "");  // ends at once, the usage on stderr
    EXPECT_EQ(sim.Terminate(), 2) << bad;
  }
}

// One command to the ECR through a whole exchange; the ECR's answer text.
std::string Command(SlaveEnd& slave, int ecrNo, const std::string& text) {
  slave.Write(TakeFrame(ecrNo));
  if (!slave.ReadBlock(kWaitMs).good) return "no poll block";
  slave.Write(AckNakFrame(kACK) + BuildBlock(text, 9));
  if (slave.Read(1, kWaitMs) != std::string(1, static_cast<char>(kACK))) return "no ACK";
  const std::string answer = slave.ReadBlock(kWaitMs).text;
  slave.Write(AckNakFrame(kACK) + FreeFrame(9));
  return answer;
}

// Changes made over the line are saved when SIGTERM ends the first run and are answered again by
// the second run.
TEST(EcrsimProgram, TablesOfTheModelAreSavedAtExitAndLoadedAtStart) {
  TempDir dir;
  const std::string tables = (dir / "shop.tables").string();
  {
    EcrsimProcess sim({"--ecrs", "3", "--model", "VX-25RS", "--tables", tables});
    const std::string path = LinePathOf(sim);
    ASSERT_FALSE(path.empty());
    SlaveEnd slave;
    slave.Open(path);
    EXPECT_EQ(Command(slave, 3, "W6;1;CORNER SHOP;"), "6;1;");
    EXPECT_EQ(Command(slave, 3, "W0;42;TEA;2;;1.10;1;1;1;;"), "0;42;");
    EXPECT_EQ(Command(slave, 3, "I0;1;"), "0;42;TEA;2;;1.10;1;1;1;");
    EXPECT_EQ(Command(slave, 3, "R16;1;"), "E;");  // VX-25RS has no departments
    EXPECT_EQ(sim.Terminate(), 0);
  }
  const std::string saved = ReadFile(tables);
  EXPECT_NE(saved.find("ecr 3 VX-25RS\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("row 6 1 CORNER SHOP;\n"), std::string::npos) << saved;
  // The file's model wins over --model for the ECRs it holds.
  EcrsimProcess sim({"--ecrs", "3,4", "--model", "KL-200", "--tables", tables});
  const std::string path = LinePathOf(sim);
  ASSERT_FALSE(path.empty());
  SlaveEnd slave;
  slave.Open(path);
  EXPECT_EQ(Command(slave, 3, "R6;1;"), "6;1;CORNER SHOP;");
  EXPECT_EQ(Command(slave, 3, "I0;1;"), "0;42;TEA;2;;1.10;1;1;1;");
  // ECR 4 is not in the file, so it takes the --model KL-200 and has departments.
  EXPECT_EQ(Command(slave, 4, "R16;1;"), "16;1;DEPARTMENT 1;2;");
  EXPECT_EQ(sim.Terminate(), 0);
}

// An unknown model ends ecrsim with 2, a tables file it refuses ends it with 1, and neither writes
// to stdout.
TEST(EcrsimProgram, BadModelOrTablesFileIsRefused) {
  {
    EcrsimProcess sim({"--model", "KL-300"});
    EXPECT_EQ(sim.ReadOutput(kWaitMs, false), "");
    EXPECT_EQ(sim.Terminate(), 2);
  }
  TempDir dir;
  const std::string tables = (dir / "bad.tables").string();
  WriteFile(tables, "row 2 1 A;1;\n");
  EcrsimProcess sim({"--tables", tables});
  EXPECT_EQ(sim.ReadOutput(kWaitMs, false), "");
  EXPECT_EQ(sim.Terminate(), 1);
  EXPECT_EQ(ReadFile(tables), "row 2 1 A;1;\n");  // left as it was
}

// Help text goes to stdout and ecrsim exits with 0.
TEST(EcrsimProgram, HelpGoesToStdout) {
  EcrsimProcess sim({"--help"});
  const std::string text = sim.ReadOutput(kWaitMs, false);
  EXPECT_NE(text.find("Usage: ecrsim [--ecrs 1,2,5]"), std::string::npos) << text;
  EXPECT_EQ(sim.Terminate(), 0);
}

}  // namespace
}  // namespace till::test
