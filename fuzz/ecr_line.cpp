// The line's receive state machine and the ECR message handling, driven the way the poll
// thread drives them: OnLine blocks of every type with random fields arrive through the block
// receiver, InLine polls deliver the commands that clients queue on SET 5, answers succeed or
// fail, clients take, answer, cancel and leave in between. Checks after every event that the
// SET table and the poll list agree, that every SET 5 command is answered exactly once (at
// most once when its client withdrew it after delivery) and that no document number is handed
// out twice.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/client_message.h"
#include "fuzz_fakes.h"
#include "fuzz_support.h"
#include "server/line/frames.h"
#include "server/requests/client_requests.h"
#include "server/requests/ecr_messages.h"

namespace till::fuzz {
using namespace till::hub;
namespace {

constexpr int kEcrs = 3;
constexpr int kClients = 4;

std::string Pick(Input& in, std::initializer_list<const char*> texts) {
  const unsigned k = in.Pick(static_cast<unsigned>(texts.size() + 1));
  if (k == texts.size()) return in.Bytes(8);
  return *(texts.begin() + k);
}

std::string Number(Input& in) {
  std::string s;
  if (in.Pick(4) == 0) s += '-';
  const unsigned digits = in.Pick(12);
  for (unsigned i = 0; i < digits; ++i) s += static_cast<char>('0' + in.Pick(10));
  if (in.Pick(3) == 0) s.insert(s.size() - std::min<std::size_t>(s.size(), in.Pick(4)), ".");
  return s;
}

// "serial;exec mark;type;data...;" with random fields of the kinds ECRs send.
std::string OnLineText(Input& in) {
  std::string b = Pick(in, {"123456", "1001", "", "abc", "-5", "99999999999"}) + ";";
  b += Pick(in, {"0", "1", "2", "255", "256", "", "x", "-1"}) + ";";
  static const char kTypes[] = "0123456789ABCDEFGZ";
  const unsigned t = in.Pick(sizeof kTypes + 1);
  if (t < sizeof kTypes - 1)
    b += kTypes[t];
  else if (t == sizeof kTypes - 1)
    b += in.Bytes(3);
  b += ";";
  const unsigned fields = in.Pick(26);
  for (unsigned k = 0; k < fields; ++k) {
    switch (in.Pick(4)) {
      case 0: b += Number(in); break;
      case 1: b += Pick(in, {"", "0", "4", "5", "6", "15", "127", "128", "1.5", "12345"}); break;
      case 2: b += in.Bytes(6); break;
      default: break;  // empty
    }
    b += ";";
  }
  if (in.Pick(8) == 0 && !b.empty()) b.pop_back();  // a last field without its ';'
  return b;
}

struct Command {
  uint16_t client;
  uint8_t cmd;
  bool delivered = false;
  bool withdrawn = false;
};

struct Harness {
  explicit Harness(bool oldFP)
      : requests(state, poll, sender,
                 {[](int k) { return k == 3 ? std::string("pw") : std::string(); }, [oldFP] { return oldFP; },
                  "v1.0.0.1"}),
        messages(state, requests, poll, settings, [] { return true; }, {[oldFP] { return oldFP; }}) {
    for (int id = 1; id <= kClients; ++id) sender.connected[id] = true;
  }

  enum class Wait { None, InLineAnswer, OnLineAnswer };

  TRequestState state;
  CheckingPoll poll;
  CheckingSender sender;
  ServerSettings settings;
  TClientRequests requests;
  TEcrMessages messages;
  BlockReceiver rx;
  Wait wait = Wait::None;
  int waitEcr = 0;
  std::array<std::vector<Command>, kEcrs + 1> commands{};    // SET 5 commands still queued
  std::array<std::optional<Command>, kEcrs + 1> inFlight{};  // handed to the line, not answered
  std::set<int32_t> numbersSeen;
  int32_t lastNext = 1;

  void Check() {
    for (int n = 1; n <= kMaxEcrNo; ++n) {
      const TEcr& ecr = state.Ecrs[n];
      int held = 0;
      for (int s = 1; s <= kSetCount; s += 2) held += ecr.Sets[s].ClientId != 0;
      FUZZ_CHECK(ecr.TakeCount == held);
      FUZZ_CHECK((poll.list.count(n) == 1) == (held > 0));
    }
    // Document numbers: NextNumber never goes back, and no two ECRs hold the same one.
    FUZZ_CHECK(settings.NextNumber >= lastNext);
    lastNext = settings.NextNumber;
    std::set<int32_t> held;
    for (int n = 1; n <= kEcrRecordCount; ++n) {
      const int32_t number = settings.Ecr(n).EcrNumber;
      if (number == 0) continue;
      FUZZ_CHECK(number < settings.NextNumber);
      FUZZ_CHECK(held.insert(number).second);
    }
  }

  // A queued command that its client withdrew (cancel, release, leaving) is never delivered.
  void AfterClientMessage(int n, const TSetDescr& before) {
    const TSetDescr& after = state.Ecrs[n].Sets[kSetCommands];
    auto& list = commands[n];
    const bool withdrawn =
        (before.PendingCmd != 0 && after.PendingCmd == 0) || before.ClientId != after.ClientId;
    if (withdrawn) {
      list.clear();
      if (inFlight[n]) inFlight[n]->withdrawn = true;
    }
    if (after.PendingState == 101 && (before.PendingState != 101 || withdrawn)) {
      list.push_back({after.ClientId, after.PendingCmd});
    }
  }

  void ClientMessage(Input& in) {
    static const uint8_t kSets[] = {1, 2, 3, 5, 5, 5, 6, 9, 10, 11, 12, 13, 13, 14, 254, 255, 0};
    const auto id = static_cast<uint16_t>(1 + in.Pick(kClients));
    uint8_t s = kSets[in.Pick(sizeof kSets)];
    if (s == 0) s = in.Byte();
    const auto c = static_cast<uint8_t>(in.Pick(4) == 0 ? in.Byte() : 1 + in.Pick(19));
    const auto n = static_cast<uint8_t>(in.Pick(8) == 0 ? in.Byte() : 1 + in.Pick(kEcrs));
    std::string text = Pick(in, {"", "pw", "2;1;", "16;1;Bread;1;", "1;Coffee;2.50;1;", "0;"});
    const TSetDescr before = n >= 1 && n <= kEcrs ? state.Ecrs[n].Sets[kSetCommands] : TSetDescr{};
    requests.HandleClientMessage(id, BuildMessage(s, c, n, 0, {}, text));
    if (n >= 1 && n <= kEcrs) AfterClientMessage(n, before);
    if (wait == Wait::OnLineAnswer && poll.skipped) wait = Wait::None;
  }

  void ClientGone(uint16_t id) {
    std::array<TSetDescr, kEcrs + 1> before{};
    for (int n = 1; n <= kEcrs; ++n) before[n] = state.Ecrs[n].Sets[kSetCommands];
    requests.ClientGone(id);
    for (int n = 1; n <= kEcrs; ++n) AfterClientMessage(n, before[n]);
  }

  // The answers to SET 5 of ECR n among the messages sent since `from`: one answer goes to the
  // holder of SET 5 and to its companion.
  int Set5Answers(int n, std::size_t from, uint16_t h5, uint16_t h6) {
    int messagesOut = 0;
    for (std::size_t i = from; i < sender.sent.size(); ++i) {
      const auto m = ParseMessage(sender.sent[i].second);
      if (m && m->SetNo == kSetCommands && m->EcrNo == n) ++messagesOut;
    }
    const int perAnswer = (h5 != 0) + (h6 != 0);
    if (perAnswer == 0) return messagesOut == 0 ? 0 : -1;
    FUZZ_CHECK(messagesOut % perAnswer == 0);
    return messagesOut / perAnswer;
  }

  // One answer at most, and only to the command on the line; a withdrawn one may go unanswered.
  void Answered(int n, int answers) {
    if (answers == 0) return;
    FUZZ_CHECK(answers == 1);
    FUZZ_CHECK(inFlight[n].has_value());
    inFlight[n].reset();
  }

  // DeliverCommand handed the queued command to the line.
  void Delivered(int n) {
    auto& list = commands[n];
    FUZZ_CHECK(list.size() == 1);
    // A command still on the line from before was lost unless its client withdrew it.
    FUZZ_CHECK(!inFlight[n] || inFlight[n]->withdrawn);
    inFlight[n] = list.front();
    inFlight[n]->delivered = true;
    list.clear();
  }

  // The poll thread's InLine exchange, up to the wait for the ECR's answer.
  void InLinePoll(Input& in) {
    if (wait != Wait::None) return;
    const int n = 1 + static_cast<int>(in.Pick(kEcrs));
    poll.ClearEvent();
    const std::string block = Pick(in, {"123456;", "1001;", "", "x;", "99;9;"});
    messages.DeliverCommand(n, block);
    Check();
    if (poll.skipped || !poll.inlineSet) return;
    Delivered(n);
    const std::size_t from = sender.sent.size();
    const uint16_t h5 = state.Ecrs[n].Sets[5].ClientId, h6 = state.Ecrs[n].Sets[6].ClientId;
    messages.CommandSent(n, static_cast<LinkResult>(in.Pick(4) == 0 ? in.Pick(8) - 1 : 0));
    Answered(n, Set5Answers(n, from, h5, h6));
    Check();
    if (poll.skipped) return;
    wait = Wait::InLineAnswer;
    waitEcr = n;
  }

  // An OnLine block, as the poll thread takes it after the receiver finished it.
  void OnLine(int n, const std::string& block) {
    if (wait != Wait::None) return;
    poll.ClearEvent();
    messages.HandleEcrMessage(n, block);
    Check();
    if (poll.skipped) return;
    wait = Wait::OnLineAnswer;
    waitEcr = n;
  }

  // What ends the poll thread's wait: the ECR's answer to a command, the client's answer
  // going out to the ECR, or the time running out.
  void EndWait(Input& in) {
    const int n = waitEcr;
    if (wait == Wait::InLineAnswer) {
      const std::size_t from = sender.sent.size();
      const uint16_t h5 = state.Ecrs[n].Sets[5].ClientId, h6 = state.Ecrs[n].Sets[6].ClientId;
      const std::string answer = Pick(in, {"E;", "2;1;Anna;1234;", "", "16;1;Bread;1;"});
      messages.CommandAnswered(n, answer, static_cast<LinkResult>(in.Pick(3) == 0 ? in.Pick(8) - 1 : 0));
      Answered(n, Set5Answers(n, from, h5, h6));
    } else if (wait == Wait::OnLineAnswer) {
      if (poll.answerSet) {
        messages.AnswerSent(n, static_cast<LinkResult>(in.Pick(3) == 0 ? in.Pick(8) - 1 : 0));
      } else if (!poll.skipped) {
        messages.ClearOnline();  // no answer in time
      }
    }
    wait = Wait::None;
    Check();
  }

  void Feed(int n, const std::string& bytes) {
    for (const char ch : bytes) {
      if (rx.Feed(static_cast<uint8_t>(ch)) == BlockReceiver::Step::Good) OnLine(n, rx.Text());
    }
  }
};

}  // namespace
}  // namespace till::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till;
  using namespace till::hub;
  using namespace till::fuzz;
  Input in(data, size);
  Harness h(in.Flag());

  while (!in.Empty()) {
    switch (in.Pick(8)) {
      case 0:
      case 1: h.ClientMessage(in); break;
      case 2: {  // an OnLine block as the ECR sends it, now and then with a byte damaged
        const int n = 1 + static_cast<int>(in.Pick(kEcrs));
        std::string frame = in.Bytes(4) + EcrBlock(OnLineText(in));
        if (in.Pick(8) == 0) frame[in.Pick(256) % frame.size()] ^= static_cast<char>(1 + in.Pick(255));
        h.Feed(n, frame);
        break;
      }
      case 3:  // raw line bytes
        h.Feed(1 + static_cast<int>(in.Pick(kEcrs)), in.Bytes(64));
        break;
      case 4: h.InLinePoll(in); break;
      case 5: h.EndWait(in); break;
      case 6: h.ClientGone(static_cast<uint16_t>(1 + in.Pick(kClients))); break;
      default: {  // a block built straight from random fields, past the receiver
        const int n = 1 + static_cast<int>(in.Pick(kEcrs));
        h.OnLine(n, OnLineText(in));
        break;
      }
    }
  }
  // Drain: every command still queued is delivered and answered.
  Input none(nullptr, 0);
  for (int round = 0; round < 4; ++round) {
    h.EndWait(none);
    for (int n = 1; n <= kEcrs; ++n) {
      if (h.state.Ecrs[n].Sets[kSetCommands].PendingState != 101) continue;
      h.poll.ClearEvent();
      h.messages.DeliverCommand(n, "123456;");
      if (!h.poll.inlineSet) continue;
      h.Delivered(n);
      const uint16_t h5 = h.state.Ecrs[n].Sets[5].ClientId, h6 = h.state.Ecrs[n].Sets[6].ClientId;
      const std::size_t at = h.sender.sent.size();
      h.messages.CommandSent(n, lrOK);
      h.messages.CommandAnswered(n, "0;", lrOK);
      h.Answered(n, h.Set5Answers(n, at, h5, h6));
    }
  }
  for (int n = 1; n <= kEcrs; ++n) {
    FUZZ_CHECK(h.commands[n].empty());
    FUZZ_CHECK(!h.inFlight[n] || h.inFlight[n]->withdrawn);
  }
  h.Check();
  return 0;
}
