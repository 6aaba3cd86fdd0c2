#pragma once
// A descriptor another thread can make readable: how one thread wakes another's poll().
namespace till::bridge {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  void Signal();
  void Drain();
  int Fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace till::bridge
