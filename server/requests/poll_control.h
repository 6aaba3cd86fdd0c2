#pragma once
// What the request handling asks of the poll thread; TPolThread serves it through
// PolThreadControl, tests through a recording fake.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace till::hub {

class TPolThread;

class IPollControl {
 public:
  virtual ~IPollControl() = default;
  virtual void AddEcr(int ecrNo) = 0;
  virtual void RemoveEcr(int ecrNo) = 0;
  virtual void StartNoise() = 0;
  virtual void StopNoise() = 0;
  // Only from inside OnInLineReady: the command goes out when the handler returns.
  virtual void SetInLineCommand(std::string_view text) = 0;
  virtual void SetOnLineAnswer(std::string_view text) = 0;
  virtual void SkipAnswer() = 0;
};

// Forwards to the poll thread attached now; the server attaches a new one at every start and
// none while stopped, when the calls do nothing.
class PolThreadControl : public IPollControl {
 public:
  void Attach(TPolThread* thread) { thread_.store(thread); }
  // While the line is held (its port is lost) the poll list and the noise are left alone: the
  // table remembers which ECRs are in use, and the reconnection puts them back. Set under
  // TableLock, which every caller of these calls holds.
  void HoldLine(bool held) { held_.store(held); }
  void AddEcr(int ecrNo) override;
  void RemoveEcr(int ecrNo) override;
  void StartNoise() override;
  void StopNoise() override;
  void SetInLineCommand(std::string_view text) override;
  void SetOnLineAnswer(std::string_view text) override;
  void SkipAnswer() override;

 private:
  std::atomic<TPolThread*> thread_{nullptr};
  std::atomic<bool> held_{false};
};

// Where messages to clients go: the socket server, or a recorder in tests.
class IClientSender {
 public:
  virtual ~IClientSender() = default;
  // Throws when the message cannot be sent or queued.
  virtual void SendData(uint16_t id, const std::string& message) = 0;
  // Closes the client's connection; its disconnection is not reported back.
  virtual void DropClient(uint16_t id) = 0;
};

}  // namespace till::hub
