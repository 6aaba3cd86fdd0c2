// Tillprog's command session through a real tillhubd and the simulated ECR line.
#include <atomic>
#include <clocale>
#include <future>
#include <mutex>
#include <vector>

#include "hub_fixture.h"
#include "tool/link/ecr_common_commands.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

class ToolLinkSession : public HubOnSimLine {
 protected:
  // ECR 1 has operators 1 to 3 and takes every write; ECR 2 never answers a command.
  void SetUp() override {
    HubOnSimLine::SetUp();
    sim.SetCommandHandler([this](int ecr, const std::string& block) -> std::optional<std::string> {
      std::lock_guard guard(lock);
      blocks.push_back(block);
      if (ecr == 2) return std::nullopt;
      if (block[0] == 'W') return block.substr(1);
      if (block == "R2;1;" || block == "R2;2;" || block == "R2;3;") {
        const std::string n = block.substr(3, 1);
        return "2;" + n + ";OPER" + n + ";" + n + n + ";";
      }
      return std::string("E;");
    });
  }
  // The simulator's thread calls the handler above, which uses this class's members: it stops
  // before they are destroyed, not with the base class after them.
  void TearDown() override {
    HubOnSimLine::TearDown();
    sim.Stop();
  }
  std::vector<std::string> Blocks() {
    std::lock_guard guard(lock);
    return blocks;
  }

  std::mutex lock;
  std::vector<std::string> blocks;
};

TEST_F(ToolLinkSession, ReadsRowsUntilTheEcrRefusesAndWritesWithDotDecimals) {
  TEcrCommonCommands s;
  s.OpenSession("127.0.0.1", port, 1, "");
  std::vector<EcrOperator> rows;
  for (int n = 1;; ++n) {
    try {
      rows.push_back(s.ReadOperator(n));
    } catch (const EEcrCommandException& e) {
      EXPECT_EQ(e.Code(), 13) << e.what();
      break;
    }
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].Name, "OPER3");
  EXPECT_EQ(rows[2].Password, 33);

  // A user locale with a decimal comma changes nothing on the wire.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  s.WriteDiscount(1, 2, 125000);
  s.WriteOperator(2, "ANN", 4321);
  std::setlocale(LC_NUMERIC, saved.c_str());

  const auto b = Blocks();
  ASSERT_GE(b.size(), 2u);
  EXPECT_EQ(b[b.size() - 2], "W4;1;1;12.50;");
  EXPECT_EQ(b.back(), "W2;2;ANN;4321;");
  s.CloseSession();
}

TEST_F(ToolLinkSession, SecondSessionAndWrongPasswordAreRefused) {
  TEcrCommonCommands first;
  first.OpenSession("127.0.0.1", port, 1, "");

  struct Case {
    const char* password;
    uint8_t code;
    const char* text;
  };
  const Case cases[] = {
      {"", 2, "Error !\r\nOther program has taked ECR in command set RPR.\r\nStop it and try again."},
      {"1234", 8, "Error in COP_REQUEST: 8"},
  };
  for (const Case& c : cases) {
    TEcrCommonCommands other;
    try {
      other.OpenSession("127.0.0.1", port, c.code == 2 ? 1 : 3, c.password);
      ADD_FAILURE() << "opened with code " << int(c.code);
    } catch (const EEcrCommandException& e) {
      EXPECT_EQ(e.Code(), c.code);
      // The server's text comes first; what to do about it may follow.
      EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << e.what();
    }
    EXPECT_FALSE(other.Connected());
  }
  // The first session still works.
  EXPECT_EQ(first.ReadOperator(1).Name, "OPER1");
}

TEST_F(ToolLinkSession, CancelDuringABlockedReadEndsAtOnceAndFreesTheSet) {
  TEcrCommonCommands s;
  s.OpenSession("127.0.0.1", port, 2, "");
  auto worker = std::async(std::launch::async, [&] {
    try {
      s.ReadOperator(1);
    } catch (const EBlockSockException&) {
      s.CloseSession();
      return true;
    }
    return false;
  });
  ASSERT_TRUE(sim.WaitUntil([&] { return !Blocks().empty(); }, std::chrono::seconds(10)));
  const int64_t cancelled = TickMs();
  s.Cancel();
  ASSERT_EQ(worker.wait_for(std::chrono::seconds(3)), std::future_status::ready);
  EXPECT_TRUE(worker.get());
  EXPECT_LT(TickMs() - cancelled, 3000);  // not the server's 8 s wait for the ECR

  // The server sees the connection gone and lets another program take the ECR.
  auto c = Client();
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto m = c->Ask(5, 1, 2, "");
        return m && m->Code == 0;
      },
      10000))
      << Log();
}

}  // namespace
}  // namespace till::test
