/*
 * Looks a result code up in a table indexed by the code itself.
 */
#include "common/result_codes.h"

#include <array>
#include <string_view>

namespace till {

std::string ClientResultText(int code) {
  // The position in the array is the code, so entries must stay in ResultCode order; position 23
  // is left empty.
  static constexpr std::array<std::string_view, 25> texts = {
      "No error",
      "Wrong mode",
      "SET is taken by other client",
      "ECR is busy (has pending command)",
      "SET is not yours",
      "Syntax error in command",
      "Answer from application come too late",
      "No requset",
      "Wrong SET password",
      "Overrun",
      "TimeOut - communication erorr",
      "TimeOut (TIMER)",
      "ECR in seans",
      "ECR reports \"Error\" in command",
      "Unknown command",
      "No ACK or NAK",
      "No BEG after NAK",
      "Bad line - communication erorr",
      "Buffer overflow",
      "Unknown SET",
      "Wrong ECR number",
      "Invalid byte - communication erorr",
      "Command to ECR is not executed",
      "",
      "Unable to open COM port!",
  };
  // Empty and out-of-range codes fall through: 23 or 255 give "Unknown error\r\ncode:" followed by
  // the number.
  if (code >= 0 && code < static_cast<int>(texts.size()) && !texts[code].empty()) {
    return std::string(texts[code]);
  }
  return "Unknown error\r\ncode:" + std::to_string(code);
}

}  // namespace till
