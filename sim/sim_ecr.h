#pragma once
// One simulated ECR: its identity, its exec mark, its queue of OnLine messages and its faults.
#include <cstdint>
#include <deque>
#include <string>

namespace till::sim {

// Faults, settable at run time. Counters count down as the fault is applied.
struct EcrFaults {
  bool silent = false;       // answers nothing at all
  int nakCommands = 0;       // NAK the next n good command blocks (the server sends them again)
  int badCrcAnswers = 0;     // the next n command answers (each copy counts) carry a bad CRC
  int badCrcTakeBlocks = 0;  // the next n blocks that answer a take carry a bad CRC
  int lfThenSilent = 0;      // the next n takes get a lone LF, then nothing
  int garbageBlocks = 0;     // the next n blocks are preceded by the garbage bytes
  std::string garbage;
  int answerDelayMs = 0;  // the ECR "works" this long before its command answer leaves
};

struct SimEcr {
  int ecrNo = 0;
  int32_t serialNo = 0;
  // Changed whenever the ECR takes an answer to one of its OnLine messages, i.e. has
  // executed what the server sent it.
  uint8_t execMark = 0;
  std::deque<std::string> onLine;  // the front one answers the next take; popped on ACK
  EcrFaults faults;
  uint64_t commandsHandled = 0;
  uint64_t answersTaken = 0;
  std::string lastAnswer;  // the server's last answer to one of its OnLine messages

  // The short block that tells the server the ECR is ready for a command: "serial;",
  // cut to 7 characters so it always reads as InLine.
  std::string PollBlock() const { return std::to_string(serialNo).substr(0, 6) + ";"; }
};

}  // namespace till::sim
