/*
 * Exercises framed socket I/O over real sockets: TBaseBlockSocket::Receive and Send on a local
 * socket pair, and TBlockSockClient against a FakeHub. A frame is one length byte followed by that
 * many body bytes, so Receive must gather a body across separate writes and stop at its end.
 * Failures arrive as EBlockSockException, and the tests pin both its code and its full text.
 */
#include "tool/link/block_socket.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "common/ticks.h"
#include "fake_hub.h"
#include "support/hub_client.h"

namespace till::test {
using namespace till::prog;
namespace {

// A connected pair of stream sockets; the test writes on one end, the code reads on the other.
struct SocketPair {
  SocketPair() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0) throw std::runtime_error("socketpair");
  }
  // Skips slots that CloseWriter set to -1, so the writer is not closed twice.
  ~SocketPair() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(write(fd[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void CloseWriter() {
    close(fd[1]);
    fd[1] = -1;
  }
  // FIONREAD counts the bytes waiting at the reading end; 0 shows the reader has taken what was
  // written. If ioctl fails, n stays 0.
  int Queued() const {
    int n = 0;
    ioctl(fd[0], FIONREAD, &n);
    return n;
  }
  int fd[2];
};

// Polls the condition, yielding between checks, until it holds or timeoutMs milliseconds by TickMs
// have passed; false means the deadline came first, so callers can ASSERT on it.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const int64_t deadline = TickMs() + timeoutMs;
  while (!condition()) {
    if (TickMs() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// The length is a single char, so bodies here stay at 255 bytes or fewer; Frame("next") is five
// bytes, the first with value 4.
std::string Frame(const std::string& body) { return std::string(1, char(body.size())) + body; }

TEST(BlockSocketReceive, ReadsAWholeMessageAcrossPiecesAndLeavesTheNext) {
  SocketPair pair;
  // 255 is the largest length one byte holds; cycling the letters a to z makes a lost or shifted
  // byte change the content.
  std::string body(255, 'x');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
  const std::string framed = Frame(body);

  // The first 100 bytes are the length byte and 99 body bytes, so the reader must wait for the
  // remaining 156.
  pair.Write(framed.substr(0, 100));
  auto first = std::async(std::launch::async, [&] {
    std::string buffer;
    const std::size_t n = TBaseBlockSocket::Receive(pair.fd[0], buffer);
    return std::make_pair(n, buffer);
  });
  // The reader has taken the first piece and waits for the rest.
  ASSERT_TRUE(WaitFor([&] { return pair.Queued() == 0; }, 5000));
  // The rest of the body arrives together with two more frames; a Receive that read past its frame
  // would swallow them.
  pair.Write(framed.substr(100) + Frame("next") + Frame(""));

  ASSERT_EQ(first.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const auto [n, buffer] = first.get();
  EXPECT_EQ(n, 255u);
  EXPECT_EQ(buffer, body);

  std::string next;
  EXPECT_EQ(TBaseBlockSocket::Receive(pair.fd[0], next), 4u);
  EXPECT_EQ(next, "next");
  // A zero-length frame returns 0 and leaves the buffer empty, so Receive replaces the old content
  // rather than appending to it.
  EXPECT_EQ(TBaseBlockSocket::Receive(pair.fd[0], next), 0u);
  EXPECT_EQ(next, "");
}

TEST(BlockSocketReceive, ClosedConnectionIsAGracefulCloseBeforeAndInsideAMessage) {
  // Both cases end with the writer closed: one with nothing sent, one with a length of 5 but only
  // two body bytes; each gives code -2.
  for (const std::string& sent : {std::string(), std::string("\x05"
                                                             "ab")}) {
    SocketPair pair;
    pair.Write(sent);
    pair.CloseWriter();
    std::string buffer;
    try {
      TBaseBlockSocket::Receive(pair.fd[0], buffer);
      ADD_FAILURE() << "no exception after " << sent.size() << " bytes";
    } catch (const EBlockSockException& e) {
      EXPECT_EQ(e.ErrorCode(), -2);
      EXPECT_STREQ(e.what(), "Error code: -2\r\nSocket - Graceful close!");
    }
  }
}

TEST(BlockSocketSend, WritesLengthByteAndCutsAt255) {
  SocketPair pair;
  // 300 bytes go in but one length byte can announce only 255, so Send cuts the body to 255.
  TBaseBlockSocket::Send(pair.fd[1], std::string(300, 'q'));
  std::string buffer;
  EXPECT_EQ(TBaseBlockSocket::Receive(pair.fd[0], buffer), 255u);
  EXPECT_EQ(buffer, std::string(255, 'q'));
}

TEST(BlockSockClient, ConnectsOnlyToDottedAddresses) {
  FakeHub hub([](const ClientMessage& m) { return FakeHub::Reply(m, 0, "pong"); });
  TBlockSockClient client;
  try {
    // Only dotted numeric addresses are taken; a host name gives code -4 and leaves the client
    // unconnected with an empty Host.
    client.Connect("localhost", hub.Port());
    ADD_FAILURE() << "a host name was accepted";
  } catch (const EBlockSockException& e) {
    EXPECT_EQ(e.ErrorCode(), -4);
    EXPECT_STREQ(e.what(), "Error code: -4\r\nInvalid IP address ! Text: localhost");
  }
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.Host(), "");

  client.Connect("127.0.0.1", hub.Port());
  EXPECT_TRUE(client.Connected());
  EXPECT_EQ(client.Host(), "127.0.0.1");
  EXPECT_EQ(client.Port(), hub.Port());

  // A second Connect fails and leaves the connection working.
  try {
    client.Connect("127.0.0.1", hub.Port());
    ADD_FAILURE() << "connected twice";
  } catch (const EBlockSockException& e) {
    EXPECT_EQ(e.ErrorCode(), -3);
    EXPECT_STREQ(e.what(), "Error code: -3\r\nTBlockSockClient already connected !");
  }
  EXPECT_TRUE(client.Connected());
  client.Send(BuildMessage(5, 4, 1, 0, {}, "ping"));
  std::string answer;
  client.Receive(answer);
  EXPECT_EQ(ParseMessage(answer)->Text, "pong");

  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.Port(), 0);
  EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; }));
}

TEST(BlockSockClient, RefusedConnectionCarriesTheSystemError) {
  TBlockSockClient client;
  try {
    client.Connect("127.0.0.1", FreeTcpPort());
    ADD_FAILURE() << "connected to a closed port";
  } catch (const EBlockSockException& e) {
    // A system failure uses errno as the code and appends strerror's text to the message.
    EXPECT_EQ(e.ErrorCode(), ECONNREFUSED);
    EXPECT_EQ(std::string(e.what()), "Error code: " + std::to_string(ECONNREFUSED) +
                                         "\r\nSocket connect error !\r\n" + std::strerror(ECONNREFUSED));
  }
  EXPECT_FALSE(client.Connected());
}

TEST(BlockSockClient, ShutdownFromAnotherThreadBreaksABlockedReceiveAtOnce) {
  FakeHub hub([](const ClientMessage&) { return std::nullopt; });  // never answers
  TBlockSockClient client;
  client.Connect("127.0.0.1", hub.Port());
  client.Send(BuildMessage(5, 4, 1, 0, {}, "2;1;"));
  // Once the hub holds the request, the reply that Receive waits for can never come, so only
  // Shutdown can end the read.
  ASSERT_TRUE(hub.WaitUntil([&] { return hub.Requests().size() == 1; }));

  auto reader = std::async(std::launch::async, [&] {
    std::string buffer;
    try {
      client.Receive(buffer);
    } catch (const EBlockSockException& e) {
      return e.ErrorCode();
    }
    return 0;
  });
  // Whether the reader is already blocked or not, the shut connection fails it.
  client.Shutdown();
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // A shut connection surfaces as code -2, the same code as a graceful close by the peer.
  EXPECT_EQ(reader.get(), -2);
  client.Disconnect();
  EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; }));
}

}  // namespace
}  // namespace till::test
