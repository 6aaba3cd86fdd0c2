// Random traffic from several clients at once: a few hundred thousand frames of random length
// and content in random-sized writes, and one client that sends pure noise and leaves mid-way.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "sock_server_fixture.h"

namespace till::test {
using namespace till::hub;
namespace {

constexpr int kFramedClients = 3;
constexpr int kFramesPerClient = 100000;
constexpr std::size_t kNoiseBytes = 1 << 21;
static_assert(kFramedClients * kFramesPerClient >= 300000);

// The frames one client sends; a second instance with the same seed replays the messages the
// server must deliver, so nothing needs to be stored.
class FrameSource {
 public:
  explicit FrameSource(uint32_t seed) : rng_(seed) {}
  // The next frame as it travels; about one in twenty is an empty frame.
  std::string NextFrame() {
    const std::size_t n = Pick(20) == 0 ? 0 : 1 + Pick(255);
    std::string frame(1, static_cast<char>(n));
    for (std::size_t k = 0; k < n; ++k) frame += static_cast<char>(Pick(256));
    return frame;
  }
  std::string NextMessage() {
    for (;;) {
      std::string frame = NextFrame();
      if (frame.size() > 1) return frame.substr(1);
    }
  }
  std::size_t Pick(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(rng_);
  }

 private:
  std::mt19937 rng_;
};

// What a receiver makes of a byte stream: a length byte, that many bytes; 0 is skipped; an
// unfinished message at the end is lost.
std::vector<std::string> CutIntoMessages(const std::string& bytes) {
  std::vector<std::string> messages;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t n = static_cast<uint8_t>(bytes[at]);
    if (n > 0 && at + 1 + n <= bytes.size()) messages.push_back(bytes.substr(at + 1, n));
    at += 1 + n;
  }
  return messages;
}

class SockServerFuzz : public ::testing::Test, public SockServerFixture {};

TEST_F(SockServerFuzz, EveryCompleteMessageArrivesWholeWithItsClientsId) {
  std::string noise(kNoiseBytes, '\0');
  {
    std::mt19937 rng(4711);
    for (char& c : noise) c = static_cast<char>(rng() & 0xff);
  }
  const std::vector<std::string> noiseMessages = CutIntoMessages(noise);

  // How many messages each framed client sends (its empty frames are random too).
  std::array<std::size_t, kFramedClients> sentMessages{};
  for (int c = 0; c < kFramedClients; ++c) {
    FrameSource source(1000 + static_cast<uint32_t>(c));
    for (int f = 0; f < kFramesPerClient; ++f) {
      if (source.NextFrame().size() > 1) ++sentMessages[static_cast<std::size_t>(c)];
    }
  }

  // Checked in the reactor's thread as the messages come; read by the test through Invoke.
  struct Expectation {
    uint16_t id = 0;
    std::unique_ptr<FrameSource> replay;  // null: the noise client
    std::size_t target = 0, got = 0, wrong = 0;
  };
  std::array<Expectation, kFramedClients + 1> expect{};
  std::size_t strangers = 0;
  std::mutex doneLock;
  std::condition_variable doneChanged;
  int clientsComplete = 0;
  server.OnDataIn = [&](uint16_t id, const std::string& d) {
    for (Expectation& e : expect) {
      if (e.id != id) continue;
      const bool right =
          e.replay ? d == e.replay->NextMessage() : e.got < noiseMessages.size() && d == noiseMessages[e.got];
      if (!right) ++e.wrong;
      if (++e.got == e.target) {
        std::lock_guard guard(doneLock);
        ++clientsComplete;
        doneChanged.notify_all();
      }
      return;
    }
    ++strangers;
  };
  // The handler points at this test's locals: unhook it before they go, whatever happens.
  struct Unhook {
    SockServerFixture& f;
    ~Unhook() {
      f.reactor.Invoke([this] { f.server.OnDataIn = nullptr; });
    }
  } unhook{*this};
  server.Start();

  std::vector<std::unique_ptr<TestClient>> clients;
  for (int c = 0; c <= kFramedClients; ++c) {
    auto [client, id] = Open();
    reactor.Invoke([&, c, id = id] {
      Expectation& e = expect[static_cast<std::size_t>(c)];
      e.id = id;
      if (c < kFramedClients) {
        e.replay = std::make_unique<FrameSource>(1000 + c);
        e.target = sentMessages[static_cast<std::size_t>(c)];
      } else {
        e.target = noiseMessages.size();
      }
    });
    clients.push_back(std::move(client));
  }

  std::vector<std::thread> senders;
  for (int c = 0; c < kFramedClients; ++c) {
    senders.emplace_back([&, c] {
      FrameSource source(1000 + static_cast<uint32_t>(c));
      std::mt19937 cut(static_cast<uint32_t>(c));
      std::string pending;
      for (int f = 0; f < kFramesPerClient; ++f) {
        pending += source.NextFrame();
        if (pending.size() >= 1 + cut() % 4000) {
          clients[static_cast<std::size_t>(c)]->Send(pending);
          pending.clear();
        }
      }
      clients[static_cast<std::size_t>(c)]->Send(pending);
    });
  }
  {
    // The noise client writes in random pieces and hangs up without finishing its last message.
    std::mt19937 cut(99);
    TestClient& noisy = *clients.back();
    for (std::size_t at = 0; at < noise.size();) {
      const std::size_t n = std::min<std::size_t>(1 + cut() % 3000, noise.size() - at);
      noisy.Send(std::string_view(noise).substr(at, n));
      at += n;
    }
    noisy.Close();
  }
  for (std::thread& t : senders) t.join();
  {
    std::unique_lock guard(doneLock);
    EXPECT_TRUE(doneChanged.wait_for(guard, std::chrono::seconds(60),
                                     [&] { return clientsComplete == kFramedClients + 1; }));
  }
  Settle();
  reactor.Invoke([&] {
    for (std::size_t k = 0; k < kFramedClients; ++k) {
      SCOPED_TRACE("client " + std::to_string(k));
      EXPECT_EQ(expect[k].got, sentMessages[k]);
      EXPECT_EQ(expect[k].wrong, 0u);
    }
    EXPECT_EQ(expect[kFramedClients].got, noiseMessages.size());
    EXPECT_EQ(expect[kFramedClients].wrong, 0u);
    EXPECT_EQ(strangers, 0u);
  });
  // The noise client's hang-up was seen, and the server still serves the others.
  EXPECT_TRUE(events.WaitFor([&] { return events.disconnects.size() == 1; }));
  EXPECT_EQ(events.Read<uint16_t>([&] { return events.disconnects[0]; }), expect.back().id);
  server.SendData(expect[0].id, "still fine");
  EXPECT_EQ(clients[0]->Read(11), std::string("\x0a") + "still fine");
}

}  // namespace
}  // namespace till::test
