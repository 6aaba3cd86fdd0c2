#pragma once
// The fixed rules of the SETs: which held SETs keep another from being taken, and which
// handler serves each command on each SET.
#include <cstdint>

namespace till::hub {

// True when SET s cannot be taken while SET i of the same ECR is held (s, i 1..14).
bool SetExcludes(int s, int i);

enum class SetHandler : uint8_t {
  None,
  TakeSet,
  ReleaseSet,
  TakeCompanion,
  ReleaseCompanion,
  CancelCommand,
  CommandState,
  QueueCommand,
  AnswerRequest,
  AnswerRequestC,  // AnswerRequest with "C;" in front of the text
  SkipRequest,
};

// The handler of command c (1..19) on SET s (1..14); None when the SET does not accept it.
SetHandler HandlerFor(int s, int c);

}  // namespace till::hub
