// The control socket served inside the reactor: silent or slow askers never hold up the
// others, an answer may come later, and an asker without permission learns that.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "common/ticks.h"
#include "server/requests/reactor.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "server/shell/instance_messenger.h"
#include "server/shell/password_command.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

// A messenger served by a reactor in a thread of its own.
class ServedMessenger : public ::testing::Test {
 protected:
  void SetUp() override {
    messenger.Listen(path);
    loop = std::thread([this] { reactor.Run(); });
    reactor.Invoke([this] {
      messenger.Serve(reactor, [this](int msgId, const std::string& text, TSelfMessenger::Reply reply) {
        if (msgId == kMsgStatus) return reply("status of " + text);
        // Anything else is answered a little later, as a limited password check would be.
        reactor.AddTimer(300, 0, [reply, text] { reply("late " + text); });
      });
    });
  }
  void TearDown() override {
    reactor.Invoke([this] { messenger.Close(); });
    reactor.Stop();
    loop.join();
  }

  // A client that connects and then says nothing.
  int Silent() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  }

  test::TempDir dir;
  std::filesystem::path path = dir / "t.sock";
  Reactor reactor;
  TSelfMessenger messenger;
  std::thread loop;
};

TEST_F(ServedMessenger, SilentAskersHoldUpNobodyAndAreLetGo) {
  std::vector<int> silent;
  for (int k = 0; k < 5; ++k) silent.push_back(Silent());
  // Served one by one with a second's wait each, this would take five seconds.
  const int64_t asked = TickMs();
  EXPECT_EQ(TSelfMessenger::Post(path, kMsgStatus, "x", 2500), "status of x");
  EXPECT_LT(TickMs() - asked, 2500);
  // The silent ones are closed after their second.
  for (const int fd : silent) {
    char c;
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(recv(fd, &c, 1, 0), 0);
    close(fd);
  }
}

TEST_F(ServedMessenger, ALateAnswerDoesNotHoldUpOtherAskers) {
  auto late = std::async(std::launch::async, [this] { return TSelfMessenger::Post(path, 2, "pw"); });
  // Asked while the first waits for its answer.
  EXPECT_EQ(TSelfMessenger::Post(path, kMsgStatus, "y"), "status of y");
  EXPECT_EQ(late.get(), "late pw");
}

TEST(ControlSocketProblem, SaysWhyTheRunningCopyCannotBeReached) {
  const HubPaths paths{"/srv/till", "tillhubd"};
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOENT, "no copy is running on /srv/till"},
      {ECONNREFUSED, "no copy is running on /srv/till"},
      {EACCES,
       "no permission to reach the copy running on /srv/till (/srv/till/tillhubd.sock); "
       "run this as the user the server runs as"},
      {ETIMEDOUT, "the copy running on /srv/till did not answer"},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlSocketProblem(paths, c.error), c.text) << c.error;
}

TEST(ControlSocketPermission, AnAskerWithoutPermissionGetsEacces) {
  test::TempDir dir;
  const auto path = dir / "t.sock";
  TSelfMessenger messenger;
  messenger.Listen(path);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root passes every permission check: ask as nobody instead; another user loses the
    // socket's own permission.
    if (geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    } else {
      chmod(path.c_str(), 0);
    }
    int error = 0;
    const auto answer = TSelfMessenger::Post(path, kMsgStatus, {}, 2000, &error);
    _exit(!answer && error == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PasswordCommand, WithoutARunningCopyThePasswordsGoIntoTheSettingsFile) {
  test::TempDir home;
  const HubPaths paths{home.path(), "tillhubd"};
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  // SET 3, SET 5, the listener, then the administrator: in that order, whatever the order asked.
  const std::string input = "three\nfive-is-too-long\nlisten\nadmin\n";
  ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  std::ostringstream out, err;
  EXPECT_EQ(RunPasswordCommand(paths, {kAdminPosition, 15, 5, 3}, in[0], out, err, "tillhubd"), 0)
      << err.str();
  close(in[0]);
  EXPECT_NE(err.str().find("Password of SET 5: only the first 9 characters count"), std::string::npos);

  ServerSettings settings;
  TCodeStru file(paths.Settings(), settings);
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(settings.SetPassword(3).Get(), "three");
  EXPECT_EQ(settings.SetPassword(5).Get(), "five-is-t");
  EXPECT_EQ(settings.SetPassword(15).Get(), "listen");
  EXPECT_EQ(settings.SetPassword(1).Get(), "");
  EXPECT_EQ(settings.AdminPassword.Get(), "admin");
}

TEST(PasswordCommand, MissingInputChangesNothing) {
  test::TempDir home;
  const HubPaths paths{home.path(), "tillhubd"};
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const std::string input = "only-one\n";
  ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  std::ostringstream out, err;
  EXPECT_EQ(RunPasswordCommand(paths, {1, 2}, in[0], out, err, "tillhubd"), 1);
  close(in[0]);
  EXPECT_NE(err.str().find("no Password of SET 2 on standard input"), std::string::npos) << err.str();
  ServerSettings settings;
  TCodeStru file(paths.Settings(), settings);
  EXPECT_FALSE(file.Load());  // never saved
}

}  // namespace
}  // namespace till::hub
