#include "sim/shop.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/fields.h"

namespace till::sim {
namespace {

// Longest wait between two looks: bounds how long Stop takes.
constexpr auto kLookEvery = std::chrono::milliseconds(100);

}  // namespace

Shop::Shop(EcrSimulator& sim, Options options) : sim_(sim), options_(options), random_(options.seed) {}

Shop::~Shop() { Stop(); }

void Shop::AddEcr(int ecrNo) {
  if (!sim_.Plays(ecrNo)) throw std::invalid_argument("ECR " + std::to_string(ecrNo) + " is not played");
  const uint32_t seed = options_.seed * 7919u + static_cast<uint32_t>(ecrNo);
  const ReceiptLayout layout = ecrNo % 2 == 1 ? ReceiptLayout::Long : ReceiptLayout::Short;
  std::lock_guard lock(mutex_);
  sellers_.insert_or_assign(ecrNo, Seller(SalesScript(seed, layout)));
}

void Shop::Start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  // The ECRs start at different moments, as a shop's tills do.
  const auto now = Clock::now();
  for (auto& [ecrNo, s] : sellers_) s.due = now + Jittered();
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void Shop::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

uint64_t Shop::Queued(int ecrNo) const {
  std::lock_guard lock(mutex_);
  const auto it = sellers_.find(ecrNo);
  return it == sellers_.end() ? 0 : it->second.queued;
}

uint64_t Shop::GivenUp(int ecrNo) const {
  std::lock_guard lock(mutex_);
  const auto it = sellers_.find(ecrNo);
  return it == sellers_.end() ? 0 : it->second.givenUp;
}

Shop::Clock::duration Shop::Jittered() {
  // Half to one and a half times the interval.
  const auto ms = options_.interval.count();
  std::uniform_int_distribution<long long> spread(ms / 2, ms + ms / 2);
  return std::chrono::milliseconds(spread(random_));
}

void Shop::Run() {
  while (!stop_) {
    const auto now = Clock::now();
    auto next = now + kLookEvery;
    {
      std::lock_guard lock(mutex_);
      for (auto& [ecrNo, s] : sellers_) next = std::min(next, Step(ecrNo, s, now));
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
    // Wakes at the simulator's every move (a message taken, an answer heard) or at the time.
    sim_.WaitUntil([this] { return stop_ || Ready(Clock::now()); },
                   std::max(wait, std::chrono::milliseconds(1)));
  }
}

bool Shop::Ready(Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  for (const auto& [ecrNo, s] : sellers_) {
    if (s.inQueue) {
      if (sim_.OnLineQueued(ecrNo) == 0 || now >= s.takeDeadline) return true;
    } else if (s.awaitsAnswer) {
      const auto ecr = sim_.Ecr(ecrNo);
      if (now >= s.answerDeadline || (ecr && ecr->answersTaken != s.answersBefore)) return true;
    } else if (now >= s.due) {
      return true;
    }
  }
  return false;
}

Shop::Clock::time_point Shop::Step(int ecrNo, Seller& s, Clock::time_point now) {
  const auto later = now + kLookEvery;
  const std::optional<SimEcr> ecr = sim_.Ecr(ecrNo);
  if (!ecr) return later;
  if (s.inQueue) {
    if (!ecr->onLine.empty()) {
      // Not taken yet: the server refuses it or is busy with other ECRs.
      if (now < s.takeDeadline) return std::min(later, s.takeDeadline);
      if (!sim_.WithdrawOnLine(ecrNo, s.text)) {
        // On its way right now; look again shortly.
        s.takeDeadline = now + std::chrono::milliseconds(20);
        return s.takeDeadline;
      }
      s.inQueue = false;
      ++s.givenUp;
      s.due = now + Jittered();
      return std::min(later, s.due);
    }
    s.inQueue = false;
    s.due = now + Jittered();
    if (SalesScript::WaitsForAnswer(s.type)) {
      s.awaitsAnswer = true;
      s.answerDeadline = now + options_.answerWait;
    }
  }
  if (s.awaitsAnswer) {
    // An unanswered question (nobody served it, or nothing was queued for the ECR) is given up.
    if (ecr->answersTaken == s.answersBefore && now < s.answerDeadline) return s.answerDeadline;
    s.awaitsAnswer = false;
  }
  if (now < s.due) return s.due;
  // Messages queued from elsewhere go first.
  if (!ecr->onLine.empty()) return later;
  // The block is made now, so it carries the exec mark of every answer executed so far.
  const std::string text = s.script.Next(ecr->serialNo, ecr->execMark);
  s.answersBefore = ecr->answersTaken;
  sim_.QueueOnLine(ecrNo, text);
  s.type = GetField(text, 3).front();
  s.text = text;
  s.inQueue = true;
  s.takeDeadline = now + options_.takeWait;
  ++s.queued;
  return later;
}

}  // namespace till::sim
