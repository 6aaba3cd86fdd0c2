/*
 * Runs the offline tool end to end against a local FTP server rooted in a temporary folder. It
 * covers TFtpClient's directory, transfer and error paths, and the RunOfflineCli verbs that build
 * a command set, upload it, let the ecrsim child run it and download or import the responses. The
 * fixture gives each test its own folder, server and output streams. Cli checks after each run
 * that the FTP password appears in neither stream. Exit code 0 means success, 1 a failed operation
 * and 2 a refused command line.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/hub_client.h"
#include "tests/tool/offline/ftp_server_fixture.h"
#include "tests/tool/offline/offline_fixture.h"
#include "tool/offline/ftp_client.h"
#include "tool/offline/ftp_listing.h"
#include "tool/offline/ftp_transfers.h"
#include "tool/offline/offline_cli.h"
#include "tool/offline/offline_error.h"

namespace till::prog {
namespace {

using test::FtpServer;
using test::Lines;
using test::MakeFile;
using test::ReadFile;
using test::TempDir;

// "МАРИЯ" in UTF-8: capitals, which the send map keeps apart.
const std::string kMaria = "\xD0\x9C\xD0\x90\xD0\xA0\xD0\x98\xD0\xAF";

class FtpRoundTrip : public ::testing::Test {
 protected:
  // Members are built in declaration order, dir then ftpRoot then server, and each needs the one
  // before.
  FtpRoundTrip() : ftpRoot(dir.path() / "ftp"), server(ftpRoot) {}

  OfflineCliContext Context() const {
    OfflineCliContext ctx;
    ctx.host = "127.0.0.1";
    ctx.port = server.Port();
    ctx.user = FtpServer::kUser;
    ctx.password = FtpServer::kPassword;
    // This logical number shows up as LOGNR=03 in built sets.
    ctx.ecrLogNo = 3;
    return ctx;
  }

  void ConnectClient(TFtpClient& ftp) const {
    ftp.Host = "127.0.0.1";
    ftp.Port = server.Port();
    ftp.Username = FtpServer::kUser;
    ftp.Password = FtpServer::kPassword;
    ftp.Connect();
  }

  // The simulated ECR (KL-200) works through its sets in the folder; its output.
  static std::string RunEcr(const std::filesystem::path& folder, const std::string& serial) {
    test::ChildProcess ecr("ecrsim",
                           {"offline", "--set", folder.string(), "--serial", serial, "--model", "KL-200"});
    // A non-zero exit fails the test, but the output is still returned for the checks that follow.
    const int rc = ecr.Wait(30000);
    EXPECT_EQ(rc, 0) << ecr.Output();
    ecr.WaitForLine("\x01", 5000);  // reads the output up to its end
    return ecr.Output();
  }

  int Cli(const std::vector<std::string>& args) {
    // Both streams are cleared, so each call is judged on its own output.
    out.str("");
    err.str("");
    const int rc = RunOfflineCli(args, Context(), out, err);
    EXPECT_EQ(out.str().find(FtpServer::kPassword), std::string::npos);
    EXPECT_EQ(err.str().find(FtpServer::kPassword), std::string::npos);
    return rc;
  }

  TempDir dir;
  std::filesystem::path ftpRoot;
  FtpServer server;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(FtpRoundTrip, ClientBrowsesMakesAndRemovesFolders) {
  TFtpClient ftp;
  std::vector<std::string> status;
  int64_t total = -1, last = -1;
  TFtpClient::Events events;
  events.OnStatus = [&](const std::string& s) { status.push_back(s); };
  events.OnWorkBegin = [&](int64_t t) { total = t; };
  events.OnWork = [&](int64_t n) { last = n; };
  ftp.SetEvents(events);
  ConnectClient(ftp);
  // Status events report connecting and disconnecting, and their last text is checked.
  EXPECT_TRUE(ftp.Connected());
  EXPECT_EQ(status.back(), "Connected");

  ftp.MakeDir("shop.1");
  ftp.MakeDir("sets");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "ftp" / "sets"));
  const auto local = MakeFile(dir.path(), "big.txt", std::vector<std::string>(2000, "R2;0;"));
  ftp.ChangeDir("sets");
  EXPECT_EQ(ftp.RetrieveCurrentDir(), "/sets");
  ftp.Put(local, "BIG.TXT");
  // The progress events report the file size first and reach it at the end.
  EXPECT_EQ(total, static_cast<int64_t>(std::filesystem::file_size(local)));
  EXPECT_EQ(last, total);
  ftp.Get("BIG.TXT", dir.path() / "back.txt");
  // Equal bytes both ways mean line ends survive upload and download.
  EXPECT_EQ(ReadFile(dir.path() / "back.txt"), ReadFile(local));  // CR LF kept both ways

  ftp.ChangeDirUp();
  const auto listing = BuildListing(ftp.List(), false);
  std::vector<std::string> names;
  for (const auto& e : listing) names.push_back(e.name + "|" + e.TypeText());
  EXPECT_EQ(names, (std::vector<std::string>{"sets|File Folder", "shop.1|File"}));

  try {
    ftp.ChangeDir("nowhere");
    FAIL() << "changed into a missing directory";
  } catch (const EOfflineError& e) {
    const std::string text = e.what();
    // The error text ends in "---" and the directory name, and the current directory stays "/".
    EXPECT_EQ(text.substr(text.size() - 10), "---nowhere");
  }
  EXPECT_EQ(ftp.RetrieveCurrentDir(), "/");
  // ".." is refused as a directory, just as a delete path leaving the folder is refused below.
  EXPECT_THROW(ftp.ChangeDir(".."), EOfflineError);

  ftp.ChangeDir("sets");
  ftp.Delete("BIG.TXT");
  ftp.ChangeDirUp();
  ftp.RemoveDir("sets");
  EXPECT_FALSE(std::filesystem::exists(ftpRoot / "sets"));
  EXPECT_THROW(ftp.Delete("../outside.txt"), EOfflineError);
  ftp.Disconnect();
  EXPECT_FALSE(ftp.Connected());
  EXPECT_EQ(status.back(), "Disconnected");
}

TEST_F(FtpRoundTrip, AWrongPasswordFailsWithoutShowingIt) {
  TFtpClient ftp;
  ftp.Host = "127.0.0.1";
  ftp.Port = server.Port();
  ftp.Username = FtpServer::kUser;
  ftp.Password = "wrong-Secret-77";
  try {
    ftp.Connect();
    FAIL() << "logged in with a wrong password";
  } catch (const EOfflineError& e) {
    // The password itself never reaches the message.
    EXPECT_EQ(std::string(e.what()).find("wrong-Secret-77"), std::string::npos) << e.what();
    // Said in words, with the user and where to change it.
    EXPECT_EQ(std::string(e.what()).rfind("The FTP server 127.0.0.1 refused the login of user \"" +
                                              std::string(FtpServer::kUser) + "\"",
                                          0),
              0u)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("FTP settings"), std::string::npos);
  }
  EXPECT_FALSE(ftp.Connected());

  // Nobody at that port: said so, with the address.
  ftp.Port = test::FreeTcpPort();
  try {
    ftp.Connect();
    FAIL() << "connected to a closed port";
  } catch (const EOfflineError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("No FTP server answers at 127.0.0.1:" + std::to_string(ftp.Port), 0), 0u)
        << e.what();
  }
}

// Hand-made table command files, as the pages write them.
struct PageFiles {
  // OPERW writes two records, while OPER and DEP read with .RO and .RDP responses.
  std::filesystem::path operWrite, operRead, depRead;
};

PageFiles MakePageFiles(const std::filesystem::path& pages) {
  return {MakeFile(pages, "OPERW.txt", {"W2;3;" + kMaria + ";123;", "W16;2;FRUIT;2;"}),
          MakeFile(pages, "OPER.txt", {".RO", "R2;0;"}), MakeFile(pages, "DEP.txt", {".RDP", "R16;0;"})};
}

// Keeps the lines that begin with prefix; rfind at 0 tests only the start.
std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  }
  return out;
}

TEST_F(FtpRoundTrip, CommandSetUpSimulatedEcrResponseSetDown) {
  const auto pages = dir.path() / "pages";
  const auto set = dir.path() / "set";
  const auto pc = dir.path() / "pc";
  std::filesystem::create_directories(set);
  std::filesystem::create_directories(pc);
  const PageFiles f = MakePageFiles(pages);

  // Builds a general set with serial 45 from one program and two read files into set.
  ASSERT_EQ(Cli({"cmd-set", "build", "--kind", "general", "--serial", "45", "--program", f.operWrite.string(),
                 "--read", f.operRead.string(), "--read", f.depRead.string(), "--out", set.string()}),
            0)
      << err.str();
  const auto cmd = set / "CMD_000045.CMD";
  EXPECT_EQ(Lines(cmd), (std::vector<std::string>{
                            "LOGNR=03;", "EXEC=OPERW_000045.TXT;;", "EXEC=OPER_000045.TXT;OPER_R_000045.RO;",
                            "EXEC=DEP_000045.TXT;DEP_R_000045.RDP;", "RESP=RSP_000045.RSP;"}));

  // Two uploads leave one DATE line, today's, at the end.
  ASSERT_EQ(Cli({"cmd-set", "upload", cmd.string()}), 0) << err.str();
  // The second upload replaces the first DATE line instead of adding one, and the local file
  // equals the server copy afterwards.
  ASSERT_EQ(Cli({"cmd-set", "upload", cmd.string()}), 0) << err.str();
  EXPECT_NE(out.str().find("Upload complete"), std::string::npos);
  const DayDate today = DayDate::Today();
  char date[32];
  // The expected line in the same day.month.year form that DateLine gives.
  std::snprintf(date, sizeof date, "DATE=%.2d.%.2d.%.4d", today.day, today.month, today.year);
  const auto local = Lines(cmd);
  EXPECT_EQ(WithPrefix(local, "DATE="), std::vector<std::string>{date});
  EXPECT_EQ(local.back(), date);
  EXPECT_EQ(Lines(ftpRoot / "CMD_000045.CMD"), local);
  EXPECT_TRUE(std::filesystem::exists(ftpRoot / "OPERW_000045.TXT"));

  // The ECR with serial 45 fetches and executes the set on the server.
  const std::string ecr = RunEcr(ftpRoot, "45");
  EXPECT_NE(ecr.find("ecrsim: executed CMD_000045.CMD"), std::string::npos) << ecr;
  EXPECT_EQ(ecr.find("cannot execute"), std::string::npos) << ecr;
  ASSERT_TRUE(std::filesystem::exists(ftpRoot / "RSP_000045.RSP"));

  // --delete removes the response files on the server once they are all here, but keeps the
  // command set.
  ASSERT_EQ(Cli({"rsp", "download", "RSP_000045.RSP", "--to", pc.string(), "--delete"}), 0) << err.str();
  EXPECT_NE(out.str().find("Download complete"), std::string::npos);
  EXPECT_EQ(Lines(pc / "RSP_000045.RSP"), (std::vector<std::string>{"OPER_R_000045.RO", "DEP_R_000045.RDP"}));
  const auto operators = Lines(pc / "OPER_R_000045.RO");
  // The name written with kMaria comes back unchanged; every line starts with "2;", and there are
  // at least three.
  EXPECT_EQ(WithPrefix(operators, "2;3;"), std::vector<std::string>{"2;3;" + kMaria + ";123;"});
  EXPECT_EQ(WithPrefix(operators, "2;").size(), operators.size());
  EXPECT_GE(operators.size(), 3u);
  EXPECT_EQ(WithPrefix(Lines(pc / "DEP_R_000045.RDP"), "16;2;"), std::vector<std::string>{"16;2;FRUIT;2;"});
  // Deleted on the server after the download; the command set stays.
  EXPECT_FALSE(std::filesystem::exists(ftpRoot / "RSP_000045.RSP"));
  EXPECT_FALSE(std::filesystem::exists(ftpRoot / "OPER_R_000045.RO"));
  EXPECT_TRUE(std::filesystem::exists(ftpRoot / "CMD_000045.CMD"));
}

TEST_F(FtpRoundTrip, UploadStopsAtAMissingFileAndDownloadRefusesOutsideNames) {
  const auto set = dir.path() / "set";
  MakeFile(set, "A_000001.TXT", {"R2;0;"});
  const auto cmd = MakeFile(
      set, "CMD_000001.CMD",
      {"LOGNR=01;", "EXEC=A_000001.TXT;A_R_000001.RO;", "EXEC=B_000001.TXT;;", "RESP=RSP_000001.RSP;"});
  // A goes to the server before the upload fails at B, and the CMD file, which goes last, never
  // arrives.
  EXPECT_EQ(Cli({"cmd-set", "upload", cmd.string()}), 1);
  EXPECT_EQ(err.str(), "tillprog-cli: File: " + (set / "B_000001.TXT").string() + " not found!\n");
  EXPECT_TRUE(std::filesystem::exists(ftpRoot / "A_000001.TXT"));  // put before the stop
  EXPECT_FALSE(std::filesystem::exists(ftpRoot / "CMD_000001.CMD"));

  const auto pc = dir.path() / "pc" / "inner";
  std::filesystem::create_directories(pc);
  // A response list naming "../escape.txt" is refused, and nothing is written above pc.
  MakeFile(ftpRoot, "RSP_000009.RSP", {"../escape.txt"});
  EXPECT_EQ(Cli({"rsp", "download", "RSP_000009.RSP", "--to", pc.string()}), 1);
  EXPECT_NE(err.str().find("../escape.txt"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(pc.parent_path() / "escape.txt"));
}

TEST_F(FtpRoundTrip, SdCardWayGivesTheSameResponses) {
  const auto pages = dir.path() / "pages";
  const auto set = dir.path() / "set";
  const auto card = dir.path() / "card";
  const auto pc = dir.path() / "pc";
  for (const auto& d : {set, card, pc}) std::filesystem::create_directories(d);
  const PageFiles f = MakePageFiles(pages);
  ASSERT_EQ(Cli({"cmd-set", "build", "--kind", "programming", "--serial", "000007", "--program",
                 f.operWrite.string(), "--read", f.operRead.string(), "--out", set.string()}),
            0)
      << err.str();
  // The SD copy adds no DATE line, unlike an upload, so card and set files are equal.
  ASSERT_EQ(Cli({"sd", "copy", (set / "CMD_PRG_000007.CMD").string(), "--to", card.string()}), 0)
      << err.str();
  EXPECT_EQ(out.str(), "Данните са копирани!\n");
  EXPECT_EQ(ReadFile(card / "CMD_PRG_000007.CMD"), ReadFile(set / "CMD_PRG_000007.CMD"));  // no DATE line

  // The ECR runs on the card folder; import then brings its responses to pc.
  RunEcr(card, "7");
  ASSERT_EQ(Cli({"sd", "import", (card / "RSP_PRG_000007.RSP").string(), "--to", pc.string()}), 0)
      << err.str();
  EXPECT_EQ(out.str(), "Transfer complete\n");
  EXPECT_EQ(WithPrefix(Lines(pc / "OPER_R_000007.RO"), "2;3;"),
            std::vector<std::string>{"2;3;" + kMaria + ";123;"});
}

TEST_F(FtpRoundTrip, AFailedDownloadKeepsEveryFileAndTheRetryLosesNothing) {
  const auto pc = dir.path() / "pc";
  std::filesystem::create_directories(pc);
  MakeFile(ftpRoot, "RSP_000007.RSP", {"A_R_000007.RO", "B_R_000007.RO"});
  MakeFile(ftpRoot, "A_R_000007.RO", {"2;1;ANNA;1;", "E;x"});
  // B is not on the server (yet): the run fails there. Its local copy from an earlier run stays.
  MakeFile(pc, "B_R_000007.RO", {"2;2;FROM AN EARLIER RUN;2;"});
  MakeFile(pc, "NOTES.TXT", {"precious"});

  // The run fails at B, so the local B from before stays and no local RSP list is written.
  EXPECT_EQ(Cli({"rsp", "download", "RSP_000007.RSP", "--to", pc.string(), "--delete"}), 1);
  EXPECT_NE(err.str().find("B_R_000007.RO"), std::string::npos) << err.str();
  EXPECT_EQ(Lines(pc / "B_R_000007.RO"), std::vector<std::string>{"2;2;FROM AN EARLIER RUN;2;"});
  EXPECT_FALSE(std::filesystem::exists(pc / "RSP_000007.RSP")) << "the local set is not complete";
  // Nothing is deleted on the server before the whole set is here.
  EXPECT_TRUE(std::filesystem::exists(ftpRoot / "RSP_000007.RSP"));
  EXPECT_TRUE(std::filesystem::exists(ftpRoot / "A_R_000007.RO"));

  // A plain get of a file the server lacks leaves the local file of that name whole.
  EXPECT_EQ(Cli({"rsp", "download", "NOTES.TXT", "--to", pc.string()}), 1);
  EXPECT_EQ(Lines(pc / "NOTES.TXT"), std::vector<std::string>{"precious"});
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(pc)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"A_R_000007.RO", "B_R_000007.RO", "NOTES.TXT"}))
      << "no temporary files";

  // The retry, with the host given as host:port as the GUI stores it, gets the whole set.
  MakeFile(ftpRoot, "B_R_000007.RO", {"D;1", "2;2;BOB;2;"});
  OfflineCliContext hostPort = Context();
  // The port inside host wins over the port field, which is set to 21 here.
  hostPort.host = "127.0.0.1:" + std::to_string(server.Port());
  hostPort.port = 21;
  std::ostringstream o, e;
  ASSERT_EQ(
      RunOfflineCli({"rsp", "download", "RSP_000007.RSP", "--to", pc.string(), "--delete"}, hostPort, o, e),
      0)
      << e.str();
  // The lines "E;x" and "D;1" on the server are not in the downloaded files.
  EXPECT_EQ(Lines(pc / "A_R_000007.RO"), std::vector<std::string>{"2;1;ANNA;1;"});
  EXPECT_EQ(Lines(pc / "B_R_000007.RO"), std::vector<std::string>{"2;2;BOB;2;"});
  EXPECT_EQ(Lines(pc / "RSP_000007.RSP"), (std::vector<std::string>{"A_R_000007.RO", "B_R_000007.RO"}));
  for (const char* name : {"RSP_000007.RSP", "A_R_000007.RO", "B_R_000007.RO"})
    EXPECT_FALSE(std::filesystem::exists(ftpRoot / name)) << name;
}

TEST_F(FtpRoundTrip, CliVerbsExplainThemselvesAndRefuseBadLines) {
  // --help exits 0 and prints the usage line.
  EXPECT_EQ(Cli({"cmd-set", "build", "--help"}), 0);
  EXPECT_NE(out.str().find("--kind report|programming|general"), std::string::npos);
  // No verb, an unknown verb, an unknown kind, no --to, no source and an unknown option each exit
  // 2 with text on err.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"cmd-set"},
           {"cmd-set", "burn"},
           {"cmd-set", "build", "--kind", "weekly", "--serial", "1", "--out", "x"},
           {"rsp", "download", "X.RSP"},
           {"sd", "copy", "--to", "x"},
           {"cmd-set", "show", "a", "--bogus"}}) {
    EXPECT_EQ(Cli(args), 2) << args.back();
    EXPECT_FALSE(err.str().empty());
  }
  OfflineCliContext noPath = Context();
  // With the FTP/SD path setting off, sd import fails with exit code 1.
  noPath.ftpSdPath = false;
  std::ostringstream o, e;
  EXPECT_EQ(RunOfflineCli({"sd", "import", "x.RSP", "--to", "y"}, noPath, o, e), 1);
}

}  // namespace
}  // namespace till::prog
