#pragma once
// What every line benchmark runs on: an EcrSimulator on a pseudo-terminal, the server's link
// on its other end and a poll thread on the link. Nothing is polled until Poll().
#include <cstdint>
#include <memory>
#include <vector>

#include "server/line/pol_thread.h"
#include "server/line/simple_com_object.h"
#include "sim/ecr_simulator.h"

namespace till::bench {
using namespace till::hub;
using namespace till::sim;

struct LineRig {
  LineRig(uint32_t speed, bool pace) {
    sim.SetSpeed(speed);
    sim.SetPace(pace);
    sim.SetByteLog(true);
    sim.OpenPty();
    sim.Start();
    link.PortName = "COM1";
    link.DevicePath = sim.LinePath();
    link.SetSpeed(speed);
    link.Open();
    thread = std::make_unique<TPolThread>();
    thread->Link = &link;
  }
  ~LineRig() {
    thread.reset();  // closes the link (a benchmark may have ended it already)
    sim.Stop();
  }
  LineRig(const LineRig&) = delete;
  LineRig& operator=(const LineRig&) = delete;

  void Poll(const std::vector<int>& ecrs) {
    for (int n : ecrs) thread->AddEcr(n);
    thread->Resume();
  }

  EcrSimulator sim;
  TSimpleComObject link;
  std::unique_ptr<TPolThread> thread;
};

}  // namespace till::bench
