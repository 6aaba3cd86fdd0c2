/*
 * Maps a link result code to its log text; a code without a case, such as lrRefused, yields
 * "Unknown error: " with the number.
 */
#include "server/line/link_result.h"

namespace till::hub {

std::string ResultText(int code) {
  switch (code) {
    case lrNoResult: return "No result";
    case lrOK: return "OK";
    case lrNAK: return "NAK";
    case lrDIFF: return "DIFF";
    case lrTimeOut: return "TimeOut";
    case lrByteTimeOut: return "Byte TimeOut";
    case lrBadCRC: return "Bad CRC";
    default: return "Unknown error: " + std::to_string(code);
  }
}

}  // namespace till::hub
