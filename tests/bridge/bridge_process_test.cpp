// The bridge as a process between tillhubd and mosquitto: every kind arrives decoded, and
// neither a broker that goes away nor a bridge killed mid-run loses an event it has stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

#include "bridge/event_decoder.h"
#include "bridge_fixture.h"
#include "common/fields.h"
#include "sim/sales_script.h"

namespace till::test {
using namespace till::bridge;
using namespace till::sim;
namespace {

// Runs a further tillhub-bridge process, for example the status command next to a running bridge,
// and waits up to 20 s. It hands back the exit status through the pointer and returns the output
// either way.
std::string RunBridge(const std::vector<std::string>& args, int* status) {
  ChildProcess p("tillhub-bridge", args);
  *status = p.Wait(20000);
  return p.Output();
}

// The messages once each (by event id, first arrival first); a repeat must be the same message.
std::vector<nlohmann::json> Distinct(const std::vector<Received>& messages) {
  // seen maps each event_id to the first document with that id; out keeps those first arrivals in
  // arrival order.
  std::map<std::string, nlohmann::json> seen;
  std::vector<nlohmann::json> out;
  for (const Received& r : messages) {
    const std::string id = r.doc["event_id"];
    // The topic must be built from the document itself: ECR 2 with kind notice must arrive on
    // tillhub/shop7/2/notice.
    EXPECT_EQ(r.topic, "tillhub/shop7/" + std::to_string(r.doc["ecr"].get<int>()) + "/" +
                           r.doc["kind"].get<std::string>());
    // A repeated id must carry an identical document and is then skipped.
    if (const auto it = seen.find(id); it != seen.end()) {
      EXPECT_EQ(it->second, r.doc) << "a repeat differs from the first: " << id;
      continue;
    }
    seen.emplace(id, r.doc);
    out.push_back(r.doc);
  }
  return out;
}

std::map<int, std::vector<Copy>> PerEcr(const std::vector<Copy>& copies) {
  std::map<int, std::vector<Copy>> out;
  for (const Copy& c : copies) out[c.ecr].push_back(c);
  return out;
}

Copy AsCopy(const nlohmann::json& doc) {
  return {doc["ecr"].get<uint8_t>(), doc["set"].get<uint8_t>(), doc["code"].get<uint8_t>(),
          doc["text"].get<std::string>()};
}

// Every event the queue numbered arrived (seqs 1..N without a gap), and per ECR in the order
// the ECR sent them. `complete`: also every copy Tillhub sent (the bridge was never away).
void ExpectNothingLost(const std::vector<nlohmann::json>& docs, const std::vector<Copy>& reference,
                       bool complete) {
  std::vector<int64_t> seqs;
  for (const auto& d : docs) seqs.push_back(d["seq"]);
  // Sorted seqs must be exactly 1..N. For example {1, 2, 4} fails at the third, which should be 3,
  // and two event ids sharing one seq also fail.
  std::sort(seqs.begin(), seqs.end());
  ASSERT_FALSE(seqs.empty());
  for (std::size_t i = 0; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], int64_t(i) + 1) << "seq missing";

  std::map<int, std::vector<Copy>> got;
  std::map<int, int64_t> lastSeq;
  for (const auto& d : docs) {
    const int ecr = d["ecr"];
    // lastSeq starts at 0 for each ECR through map operator[], so an ECR's seqs must rise strictly
    // in the order its documents arrived.
    EXPECT_GT(d["seq"].get<int64_t>(), lastSeq[ecr]) << "out of order for ECR " << ecr;
    lastSeq[ecr] = d["seq"];
    got[ecr].push_back(AsCopy(d));
  }
  // Only ECRs for which the shop client recorded copies are compared, each against its published
  // copies in got.
  const auto want = PerEcr(reference);
  for (const auto& [ecr, copies] : want) {
    const auto& mine = got[ecr];
    if (complete) {
      EXPECT_EQ(mine.size(), copies.size()) << "ECR " << ecr;
      EXPECT_TRUE(mine == copies) << "ECR " << ecr << ": published events differ from what Tillhub sent";
    } else {
      // While the bridge was away it missed what Tillhub sent; the rest keeps its order.
      std::size_t k = 0;
      // A greedy walk: k advances on each of Tillhub's copies that equals the next published one,
      // so k reaches mine.size() only if the published copies form an in-order subsequence. With
      // copies A B C D, mine A C D passes, while mine C A stops at k = 1.
      for (const Copy& c : copies)
        if (k < mine.size() && mine[k] == c) ++k;
      EXPECT_EQ(k, mine.size()) << "ECR " << ecr << ": a published event is not in Tillhub's order";
    }
  }
}

// What the published JSON Schema says of a document, checked key by key: the required keys
// and no others, the enums, the patterns.
void ExpectMatchesSchema(const nlohmann::json& doc) {
  // Read from the source tree once per run and kept in a static for every later document.
  static const nlohmann::json schema = [] {
    std::ifstream in(std::string(TILL_SOURCE_DIR) + "/bridge/tillhub-event.schema.json");
    return nlohmann::json::parse(in);
  }();
  const auto& props = schema["properties"];
  // The document's keys must equal the required list exactly, so one extra or missing key fails.
  std::set<std::string> required(schema["required"].begin(), schema["required"].end());
  std::set<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.insert(key);
  EXPECT_EQ(keys, required);
  // regex_match needs the whole string to match the schema's pattern, not just a part of it.
  for (const char* key : {"event_id", "time"})
    EXPECT_TRUE(
        std::regex_match(doc[key].get<std::string>(), std::regex(props[key]["pattern"].get<std::string>())))
        << key;
  const auto& kinds = props["kind"]["enum"];
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), doc["kind"]), kinds.end());
  const auto& units = props["fields"]["additionalProperties"]["properties"]["unit"]["enum"];
  // Every field value must be a JSON string, and a unit, when present, must be one of the schema's
  // units.
  for (const auto& [name, field] : doc["fields"].items()) {
    EXPECT_TRUE(field["value"].is_string()) << name;
    if (field.contains("unit")) {
      EXPECT_NE(std::find(units.begin(), units.end(), field["unit"]), units.end()) << name;
    }
  }
}

using BridgeProcess = BridgeOnHub;

// Without StartShop the ECRs send only what the test queues, so the counts below are exact.
TEST_F(BridgeProcess, EveryKindArrivesWithItsNamedFields) {
  StartBridge();
  shopClient = std::make_unique<ShopClient>(port, std::vector<uint8_t>{1, 2, 3});
  // Every message type that reaches listeners, and receipt ends of every outcome in both layouts.
  for (int ecr : {1, 2}) {
    const int32_t serial = kSerial + ecr;
    SalesScript script{uint32_t(ecr)};
    uint8_t mark = 1;
    // One message per type character, 13 per ECR, each with the next exec mark.
    for (char type : std::string("0G1247BCF89DE")) sim.QueueOnLine(ecr, script.Message(type, serial, mark++));
    // ECR 1 uses the long receipt layout and ECR 2 the short one, so both layouts are decoded.
    const ReceiptLayout layout = ecr == 1 ? ReceiptLayout::Long : ReceiptLayout::Short;
    const ReceiptEndData ends[] = {
        {0, 0, 0, 2363, 1000},                               // part payment in cash: the receipt goes on
        {0, 0, 0, 2363, 2400},                               // paid in cash
        {0, 2, 4000123, 2363, 2363},                         // card with its number
        {0, 3, 0, 2363, 2363},                               // card kind without a number
        {0, 2, 4000123, 2363, 1000}, {0, 3, 0, 2363, 1000},  // the same as part payments
        {4, 0, 0, 1000, 1000},       {5, 0, 0, 1000, 1000}, {6, 0, 0, 1000, 1000},
    };
    for (const ReceiptEndData& r : ends) sim.QueueOnLine(ecr, script.ReceiptEnd(serial, mark++, layout, r));
    // The long layout gets one extra receipt end.
    if (layout == ReceiptLayout::Long)
      sim.QueueOnLine(ecr, script.ReceiptEnd(serial, mark++, layout, {15, 0, 0, 1000, 1000}));
  }
  // Waits until the simulated lines of ECRs 1 and 2 have sent everything queued.
  ASSERT_TRUE(WaitFor([&] { return sim.OnLineQueued(1) + sim.OnLineQueued(2) == 0; }, 30000));
  // 2 × 13 messages, plus 9 receipt ends per ECR, plus the long layout's extra one, gives 44
  // copies.
  ASSERT_TRUE(WaitFor([&] { return shopClient->Count() == 2 * 13 + 9 + 9 + 1; }, 10000))
      << shopClient->Count();
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() == shopClient->Count(); }, 10000))
      << subscriber->Distinct();

  const auto docs = Distinct(subscriber->Messages());
  ExpectNothingLost(docs, shopClient->Copies(), true);
  std::set<std::string> kinds;
  std::set<int> receiptCodes;
  for (const auto& d : docs) {
    SCOPED_TRACE(d.dump());
    ExpectMatchesSchema(d);
    kinds.insert(d["kind"].get<std::string>());
    if (d["kind"] == "receipt") receiptCodes.insert(d["code"].get<int>());
    EXPECT_EQ(d["shop"], "shop7");
    // The serial is also the text's first field; from its third character on it is kSerial plus
    // the ECR number, as queued above.
    EXPECT_EQ(d["serial"], GetField(d["text"].get<std::string>(), 1));
    EXPECT_EQ(d["serial"].get<std::string>().substr(2), std::to_string(kSerial + d["ecr"].get<int>()));
    for (const auto& [name, field] : d["fields"].items()) {
      // Names beginning with field_ are what the decoder gives fields of a layout it does not
      // know, as its own tests show.
      EXPECT_EQ(name.rfind("field_", 0), std::string::npos) << "a layout the bridge does not know: " << name;
      if (field.value("unit", "") == "currency") {
        const std::string v = field["value"];
        // A currency value needs a point followed by two decimals and at least one character
        // before it, as in "0.05".
        EXPECT_TRUE(v.size() >= 4 && v[v.size() - 3] == '.') << name << " " << v;
      }
    }
    EXPECT_TRUE(d["fields"].contains("counter"));
    EXPECT_TRUE(d["fields"].contains("document"));
  }
  // Every kind the decoder names must appear except other, which the decoder tests show for an
  // unknown set and code pair.
  std::set<std::string> expected(EventKinds().begin(), EventKinds().end());
  expected.erase("other");
  EXPECT_EQ(kinds, expected);
  // Taken together, the receipt events must carry exactly these ten codes.
  EXPECT_EQ(receiptCodes, (std::set<int>{135, 136, 137, 138, 139, 140, 141, 142, 143, 146}));
}

// The broker goes away after at least 20 events, and 30 more copies pass while it is gone; the
// bridge must keep those in its queue.
TEST_F(BridgeProcess, BrokerStoppedAndStartedAgainLosesNothing) {
  StartBridge();
  StartShop();
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() >= 20; }, 20000)) << bridge->Output();

  ASSERT_EQ(broker->Stop(), 0);
  ASSERT_TRUE(bridge->WaitForLine("Lost the broker", 10000)) << bridge->Output();
  const std::size_t atStop = shopClient->Count();
  ASSERT_TRUE(WaitFor([&] { return shopClient->Count() >= atStop + 30; }, 20000));
  // The events wait in the queue, and status says so.
  int status = -1;
  // The status command runs as a separate bridge process and reports the running bridge's state.
  const std::string text = RunBridge({"--home", bridgeHome.path().string(), "status"}, &status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("bridge: running"), std::string::npos) << text;
  EXPECT_NE(text.find("broker: not connected"), std::string::npos) << text;
  EXPECT_NE(text.find("tillhub: listening to 3 ECRs"), std::string::npos) << text;
  int queued = 0;
  // Reads the number after "queue: "; at least 20 events must be waiting.
  ASSERT_EQ(std::sscanf(text.substr(text.find("queue: ")).c_str(), "queue: %d events", &queued), 1) << text;
  EXPECT_GE(queued, 20) << text;
  EXPECT_NE(text.find("last event: "), std::string::npos) << text;

  // The bridge is not touched here; it must reconnect by itself and then send what waited.
  broker->Start();
  ASSERT_TRUE(bridge->WaitForLine("Connected to the broker", 20000)) << bridge->Output();
  const std::size_t atStart = shopClient->Count();
  ASSERT_TRUE(WaitFor([&] { return shopClient->Count() >= atStart + 20; }, 20000));
  // StopShop ends the sales and returns only after no copy arrived for 1.5 s, so total is final.
  StopShop();
  const std::size_t total = shopClient->Count();
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() >= total; }, 30000))
      << subscriber->Distinct() << " of " << total << "\n"
      << bridge->Output();
  // Complete: the bridge kept running throughout, so it saw every copy Tillhub sent.
  ExpectNothingLost(Distinct(subscriber->Messages()), shopClient->Copies(), true);

  const std::string after = RunBridge({"--home", bridgeHome.path().string(), "status"}, &status);
  // Once everything is delivered, the queue is empty and status names the broker's address again.
  EXPECT_NE(after.find("queue: 0 events"), std::string::npos) << after;
  EXPECT_NE(after.find("broker: connected to 127.0.0.1:" + std::to_string(broker->Port())), std::string::npos)
      << after;
}

// Three times over: wait for 15 more events, kill the bridge with SIGKILL so it cannot shut down
// in an orderly way, and start it again from the same home directory.
TEST_F(BridgeProcess, BridgeKilledMidRunGoesOnFromItsQueue) {
  StartBridge();
  StartShop();
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = subscriber->Distinct();
    ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() >= before + 15; }, 20000)) << bridge->Output();
    // The expected status is 128 plus SIGKILL's number, for a process ended by that signal.
    ASSERT_EQ(bridge->Stop(SIGKILL), 128 + SIGKILL);
    StartBridge();
  }
  const std::size_t before = subscriber->Distinct();
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() >= before + 15; }, 20000)) << bridge->Output();
  StopShop();
  // Everything stored reaches the broker: the queue runs empty.
  int status = -1;
  std::string text;
  // Polls status until its queue is empty; text keeps that last output for the check below.
  ASSERT_TRUE(WaitFor(
      [&] {
        text = RunBridge({"--home", bridgeHome.path().string(), "status"}, &status);
        return text.find("queue: 0 events") != std::string::npos;
      },
      20000))
      << text;
  // Waits until the highest seq equals the number of distinct events, and until the status text
  // kept from the poll above contains "-<top> ".
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto docs = Distinct(subscriber->Messages());
        int64_t top = 0;
        for (const auto& d : docs) top = std::max<int64_t>(top, d["seq"]);
        return top == int64_t(docs.size()) && text.find("last event: ") != std::string::npos &&
               text.find("-" + std::to_string(top) + " ") != std::string::npos;
      },
      20000))
      << text;
  const auto messages = subscriber->Messages();
  const auto docs = Distinct(messages);
  // Not complete: copies sent while the bridge was dead never reached it, so only their order is
  // checked.
  ExpectNothingLost(docs, shopClient->Copies(), false);
  // Repeats are at most what was in flight at each kill.
  EXPECT_LE(messages.size() - docs.size(), 3u * 256u);
}

// Tillhub stops and comes back; the bridge must notice, register again and carry on numbering its
// events.
TEST_F(BridgeProcess, TillhubRestartedTheBridgeRegistersAgain) {
  StartBridge();
  shopClient = std::make_unique<ShopClient>(port, std::vector<uint8_t>{1, 2, 3});
  const std::string serial = std::to_string(kSerial + 1);
  // A notice with receipt number 7; after the restart one with 8 follows.
  sim.QueueOnLine(1, serial + ";1;0;1;7;0812;");
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() == 1; }, 10000)) << bridge->Output();

  // The shop client is dropped before Tillhub stops and a new one is made afterwards, because it
  // is connected to the old hub process.
  shopClient.reset();
  ASSERT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
  ASSERT_TRUE(bridge->WaitForLine("Connection to Tillhub 127.0.0.1:" + std::to_string(port) + " lost", 10000))
      << bridge->Output();
  // The hub is restarted with keepPort set, and the bridge, whose INI holds that port, must
  // register with it again.
  keepPort = true;
  StartHub();
  ASSERT_TRUE(bridge->WaitForLine("Listening to 3 ECRs", 15000)) << bridge->Output();
  shopClient = std::make_unique<ShopClient>(port, std::vector<uint8_t>{1, 2, 3});
  sim.QueueOnLine(1, serial + ";2;0;1;8;0815;");
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() == 2; }, 10000)) << bridge->Output();
  const auto docs = Distinct(subscriber->Messages());
  // The event queued after the restart has seq 2, so numbering goes on across the Tillhub restart.
  EXPECT_EQ(docs[1]["seq"], 2);
  EXPECT_EQ(docs[1]["fields"]["receipt"]["value"], "8");
}

// --check-config tries both Tillhub and the broker and exits 0 only when both accept. With the
// broker down, or with an INI that fails to load, it exits 1 and says why.
TEST_F(BridgeProcess, CheckConfigTriesTillhubAndTheBroker) {
  WriteFile(bridgeHome / "tillhub-bridge.INI", Ini());
  int status = -1;
  std::string out = RunBridge({"--home", bridgeHome.path().string(), "--check-config"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("listener password accepted"), std::string::npos) << out;
  EXPECT_NE(out.find("connection accepted"), std::string::npos) << out;

  broker->Stop();
  out = RunBridge({"--home", bridgeHome.path().string(), "--check-config"}, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(
      out.find("broker: FAILED: Cannot connect to the broker 127.0.0.1:" + std::to_string(broker->Port())),
      std::string::npos)
      << out;

  // An INI that fails to load is reported with the same section-and-key message the config tests
  // check.
  WriteFile(bridgeHome / "tillhub-bridge.INI", "[Bridge]\nShop=a/b\n[Broker]\nTLS=0\n");
  out = RunBridge({"--home", bridgeHome.path().string(), "--check-config"}, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("[Bridge] Shop must not contain"), std::string::npos) << out;
  // Starts the broker again so TearDown finds it running, as SetUp left it.
  broker->Start();
}

}  // namespace
}  // namespace till::test
