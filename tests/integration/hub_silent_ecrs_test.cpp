// A client holds SET 1 of forty ECRs that are switched off (the sales application of a shop
// whose tills are not all on): commands to an ECR that answers still go through at the
// pace of that ECR, and a till that is switched on is served within the probe interval.
#include "hub_fixture.h"
#include "server/line/silent_ecrs.h"
#include "sim/sales_script.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

using HubSilentEcrs = HubOnSimLine;

TEST_F(HubSilentEcrs, FortySwitchedOffEcrsDoNotStallTheLine) {
  sim.SetCommandHandler(
      [](int, const std::string&) -> std::optional<std::string> { return std::string("2;1;ANNA;"); });
  auto sales = Client();
  for (int n = 50; n < 90; ++n) Take(*sales, 1, static_cast<uint8_t>(n));
  auto reader = Client();
  Take(*reader, 5, 1);
  // The first read waits while the forty are each found silent three times (a take time-out
  // each, some seven seconds in all).
  auto m = reader->Ask(5, 4, 1, "2;1;", 20000);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Code, 0);

  // Were each of the forty taken in every round, every read would wait for forty take
  // time-outs, 2.4 s; sixty reads would take minutes.
  const int64_t start = TickMs();
  for (int k = 0; k < 60; ++k) {
    m = reader->Ask(5, 4, 1, "2;1;", 10000);
    ASSERT_TRUE(m) << k;
    ASSERT_EQ(m->Code, 0) << k;
  }
  EXPECT_LT(TickMs() - start, 30000);

  // ECR 60 is switched on and sells: its first sale reaches the client within the interval
  // in which the silent ECRs are tried again.
  sim.AddEcr(60, kSerial + 60);
  const int64_t on = TickMs();
  sim.QueueOnLine(60, SalesScript::Block(kSerial + 60, 1, '0', {"1", "Bread", "1.000", "2.50"}));
  std::optional<ClientMessage> sale;
  while (!sale && TickMs() - on < TSilentEcrs::kProbeIntervalMs + 10000) {
    const auto next = sales->Next(1000);
    if (next && next->EcrNo == 60 && next->Cmd == 128) sale = next;
  }
  ASSERT_TRUE(sale) << Log();
  EXPECT_EQ(sale->SetNo, 1);
}

}  // namespace
}  // namespace till::test
