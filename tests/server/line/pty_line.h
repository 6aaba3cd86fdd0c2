#pragma once
// Test fixture: a pseudo-terminal whose master side plays the ECR line. The link opens the
// slave path; the test reads what the link writes and answers with scripted bytes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace till::test {

class PtyLine {
 public:
  PtyLine();
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  void Write(std::string_view bytes);
  // Reads until count bytes have come or the deadline passes; returns what came.
  std::string Read(std::size_t count, int timeoutMs);
  // Reads everything that comes within the time.
  std::string ReadFor(int ms);
  // Like a pulled adapter: the link's side sees a hang-up.
  void CloseMaster();

 private:
  int master_ = -1;
  int keeper_ = -1;  // holds the slave open so bytes written before a link closes stay readable
  std::string slavePath_;
};

// Runs a script against the line in its own thread and joins it at the end of the scope.
class EcrScript {
 public:
  template <typename F>
  explicit EcrScript(F&& f) : thread_(std::forward<F>(f)) {}
  ~EcrScript() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

std::string Bytes(std::initializer_list<int> list);
// The block with its last CRC byte changed.
std::string WithBadCrc(std::string block);

}  // namespace till::test
