#pragma once
// The small integer outcome of one exchange on the ECR line, and its text.
#include <string>

namespace till::hub {

using LinkResult = int;
inline constexpr LinkResult lrNoResult = -1;
inline constexpr LinkResult lrOK = 0;
inline constexpr LinkResult lrNAK = 1;
inline constexpr LinkResult lrDIFF = 2;
inline constexpr LinkResult lrTimeOut = 3;
inline constexpr LinkResult lrByteTimeOut = 4;
inline constexpr LinkResult lrBadCRC = 5;
inline constexpr LinkResult lrRefused = 6;  // good block refused by the acceptance check, not acknowledged

std::string ResultText(int code);

}  // namespace till::hub
