#pragma once
// Result codes of the client protocol and their texts. The same table serves the server's
// answers and the client's error messages.
#include <cstdint>
#include <string>

namespace till {

enum ResultCode : uint8_t {
  rcNoError = 0,
  rcWrongMode = 1,
  rcSetTaken = 2,
  rcEcrBusy = 3,
  rcSetNotYours = 4,
  rcSyntaxError = 5,
  rcTooLate = 6,
  rcNoRequest = 7,
  rcWrongPassword = 8,
  rcOverrun = 9,
  rcTimeOut = 10,
  rcTimerTimeOut = 11,
  rcEcrInSeans = 12,
  rcEcrError = 13,
  rcUnknownCommand = 14,
  rcNoAckNak = 15,
  rcNoBegAfterNak = 16,
  rcBadLine = 17,
  rcBufferOverflow = 18,
  rcUnknownSet = 19,
  rcWrongEcrNumber = 20,
  rcInvalidByte = 21,
  rcNotExecuted = 22,
  rcCannotOpenPort = 24,
  rcOtherLineFailure = 255,
};

// States of a queued command, answered to command 7.
enum QueuedCommandState : uint8_t { csNone = 0, csQueued = 101, csHandedToEcr = 102 };

// The text of a result code; a code without a text gives "Unknown error\r\ncode:" + the number.
std::string ClientResultText(int code);

}  // namespace till
