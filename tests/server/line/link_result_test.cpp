/*
 * ResultText names codes -1 to 5 and turns any other value, negative or large, into "Unknown
 * error: " followed by the number.
 */
#include "server/line/link_result.h"

#include <gtest/gtest.h>

namespace till::hub {
namespace {

TEST(ResultText, TableOfCodes) {
  const struct {
    int code;
    const char* text;
    // clang-format off
  } cases[] = {
      {-1, "No result"},        {0, "OK"},      {1, "NAK"},
      {2, "DIFF"},              {3, "TimeOut"}, {4, "Byte TimeOut"},
      {5, "Bad CRC"},           {6, "Unknown error: 6"},
      {7, "Unknown error: 7"},  {-2, "Unknown error: -2"},
      {255, "Unknown error: 255"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(ResultText(c.code), c.text) << "code " << c.code;
}

}  // namespace
}  // namespace till::hub
