/*
 * Tests the shell's startup helpers. TParamList splits command-line arguments into upper-cased
 * names and values. ReadHubIni and WriteHubIni map the [Options] section to HubOptions and back.
 * UserDefaultLanguageId turns the locale in the environment into a language id. InstanceLock keeps
 * a second process off a lock file, and TSelfMessenger carries one request and its answer over a
 * Unix socket.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "server/shell/hub_ini.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"
#include "server/shell/param_list.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

TEST(ParamList, NamesValuesAndPrefixes) {
  // The program name is not an item, so seven entries give six items; the lone "-" still counts as
  // one.
  const char* argv[] = {"tillhubd", "-Q:secret:2", "/q:x", "--home", "plain", "/Speed:9600", "-"};
  TParamList params(7, argv);
  ASSERT_EQ(params.Items().size(), 6u);
  EXPECT_EQ(params.Items()[0].Name, "Q");
  EXPECT_EQ(params.Items()[0].Value, "secret:2");  // only the first ':' splits
  EXPECT_EQ(params.Items()[2].Name, "-HOME");      // one leading '-' or '/' goes
  EXPECT_EQ(params.Items()[3].Name, "PLAIN");
  EXPECT_EQ(params.Find("q"), "secret:2");  // the first item of that name
  EXPECT_EQ(params.Find("SPEED"), "9600");
  // An item without ':' is found with an empty value, which is different from the nullopt returned
  // for a name that is absent.
  EXPECT_EQ(params.Find("plain"), "");
  EXPECT_EQ(params.Find("missing"), std::nullopt);
}

TEST(HubIni, DefaultsPriorityNamesAndWriteBack) {
  IniFile ini;
  ini.LoadFromString("[Options]\r\nPriority=LOW\r\nOldFPMode=1\r\nLanguageID=1033\r\n");
  HubOptions o = ReadHubIni(ini);
  EXPECT_EQ(o.Priority, pcHigh);  // an unknown name counts as HIGH
  EXPECT_TRUE(o.OldFPMode);
  EXPECT_EQ(o.LanguageID, 1033);
  o.LanguageID = 1026;
  WriteHubIni(ini, o);
  // The unknown name in the file is replaced by HIGH on write-back, while the key order and CRLF
  // line ends are kept.
  EXPECT_EQ(ini.ToString(), "[Options]\r\nPriority=HIGH\r\nOldFPMode=1\r\nLanguageID=1026\r\n");

  struct Case {
    const char* name;
    PriorityClass cls;
  };
  // Names match without regard to case, and an empty name falls back to HIGH.
  for (const Case& c :
       {Case{"realtime", pcRealtime}, Case{"NORMAL", pcNormal}, Case{"Idle", pcIdle}, Case{"", pcHigh}}) {
    EXPECT_EQ(PriorityFromName(c.name), c.cls) << c.name;
  }
}

TEST(HubIni, UserLanguageFromTheLocale) {
  struct Case {
    const char* lang;
    int id;
  };
  // The @latin modifier gives Serbian a different id than the plain locale, and both "C" and
  // English give 1033.
  const Case cases[] = {{"bg_BG.UTF-8", 1026}, {"tr_TR.UTF-8", 1055}, {"sr_RS@latin", 2074},
                        {"sr_RS.UTF-8", 3098}, {"en_US.UTF-8", 1033}, {"C", 1033}};
  const char* saved = std::getenv("LANG");
  const std::string keep = saved ? saved : "";
  // LC_ALL and LC_MESSAGES override LANG in a locale lookup, so they are cleared to let LANG alone
  // decide.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(UserDefaultLanguageId(), c.id) << c.lang;
  }
  if (saved)
    setenv("LANG", keep.c_str(), 1);
  else
    unsetenv("LANG");
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  test::TempDir dir;
  const auto path = dir / "tillhubd.lock";
  InstanceLock first;
  ASSERT_TRUE(first.Acquire(path));
  // Another process (the way a second copy would start) cannot take it.
  const pid_t child = fork();
  if (child == 0) {
    InstanceLock second;
    // The child exits with 0 only if it is refused, and _exit skips the test framework's teardown
    // in the forked copy.
    _exit(second.Acquire(path) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // After Release, the same path can be taken again by a new lock.
  first.Release();
  InstanceLock third;
  EXPECT_TRUE(third.Acquire(path));
}

TEST(SelfMessenger, RequestAndAnswerOverTheSocket) {
  test::TempDir dir;
  const auto path = dir / "tillhubd.sock";
  // With nothing listening, Post gives up within its 500 ms and returns nullopt.
  EXPECT_EQ(TSelfMessenger::Post(path, kMsgRemoteClose, "pw", 500), std::nullopt);  // no copy runs

  TSelfMessenger messenger;
  messenger.Listen(path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The socket file is made readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string seen;
  int seenId = 0;
  std::thread server([&] {
    // The thread serves exactly two requests, one for each Post below, and each waits up to five
    // seconds for the socket to become readable.
    for (int i = 0; i < 2; ++i) {
      pollfd p{messenger.Fd(), POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 5000), 1);
      messenger.ServeOne([&](int id, const std::string& text) -> std::string {
        seenId = id;
        seen = text;
        // A wrong password is answered with a single NUL byte; the right one gets 70000 bytes,
        // which is more than one answer can hold.
        return text == "right" ? std::string(70000, 'y') : std::string(1, '\0');
      });
    }
  });
  EXPECT_EQ(TSelfMessenger::Post(path, kMsgRemoteClose, "wrong"), std::string(1, '\0'));
  // A long answer arrives whole, cut to what one answer can carry.
  EXPECT_EQ(TSelfMessenger::Post(path, kMsgRemoteClose, "right"), std::string(65535, 'y'));
  server.join();
  EXPECT_EQ(seenId, kMsgRemoteClose);
  EXPECT_EQ(seen, "right");
  messenger.Close();
  // Close also removes the socket file from disk.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace till::hub
