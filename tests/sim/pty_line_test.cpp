/*
 * Checks the simulator's pseudo-terminal line when it is closed, reopened and reached through a
 * symlink. The server side sees a hang-up, the symlink goes away and then follows the reopened
 * line, and a regular file standing at the link's path is left as it was.
 */
#include "sim/pty_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "server/line/frames.h"
#include "sim/sim_fixture.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "simXXXXXX").string();
    // mkdtemp replaces the X characters in place, so the template must be a writable buffer; its
    // filled-in text becomes the path, and a failure throws with errno.
    if (!::mkdtemp(templ.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = templ;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST_F(SimLine, ClosingTheLineHangsUpTheServerSide) {
  sim.CloseLine();
  EXPECT_TRUE(slave.WaitHangUp(kWaitMs));
}

TEST(SimLink, ReopenedLineIsFoundThroughTheSymlink) {
  TempDir dir;
  const std::string link = (dir.Path() / "ecrline").string();
  EcrSimulator sim;
  sim.AddEcr(3, 1003);
  sim.OpenPty(link);
  sim.Start();
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.LinePath());

  {
    SlaveEnd slave;
    slave.Open(link);
    sim.CloseLine();
    EXPECT_TRUE(slave.WaitHangUp(kWaitMs));
    // Gone with its name, like a pulled adapter: nothing else can be reached through it.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
  }
  // The link is compared with LinePath read after the reopen, so it must point at the line that is
  // open now.
  sim.ReopenLine();
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.LinePath());

  SlaveEnd slave;
  slave.Open(link);
  slave.Write(TakeFrame(3));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).raw, EcrBlock("1003;"));
}

TEST(SimLink, RefusesToReplaceARegularFile) {
  TempDir dir;
  const auto file = dir.Path() / "taken";
  std::ofstream(file) << "keep";
  PtyLine line;
  line.SetLinkPath(file.string());
  // A link path that is already a regular file makes OpenPty throw, and the file is read back to
  // show its text survived.
  EXPECT_THROW(line.OpenPty(4800), std::system_error);
  std::ifstream in(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
}

}  // namespace
}  // namespace till::test
