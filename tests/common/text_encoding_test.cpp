/*
 * Tests conversion between UTF-8 and Windows code pages named by text, with EncodingError thrown
 * for text that cannot be converted. IsValidUtf8 rejects overlong forms, surrogates and truncated
 * sequences. FileTextToUtf8 returns valid UTF-8 as it is and converts anything else from the named
 * page.
 */
#include "common/text_encoding.h"

#include <gtest/gtest.h>

namespace till {
namespace {

TEST(TextEncoding, RoundTripThroughCodePages) {
  struct Case {
    const char* utf8;
    const char* page;
    std::string bytes;
  };
  // Each case must convert exactly both ways, so the bytes must match in both directions.
  const Case cases[] = {
      {"Пица №1", "CP1251", "\xCF\xE8\xF6\xE0 \xB9\x31"},
      {"Łódź", "CP1250", "\xA3\xF3\x64\x9F"},
      {"Åäö", "CP1252", "\xC5\xE4\xF6"},
      {"Ωμέγα", "CP1253", "\xD9\xEC\xDD\xE3\xE1"},
      {"Şişli", "CP1254", "\xDE\x69\xFE\x6C\x69"},
      {"Ąžuolas", "CP1257", "\xC0\xFEuolas"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCodePage(c.utf8, c.page), c.bytes) << c.utf8;
    EXPECT_EQ(CodePageToUtf8(c.bytes, c.page), c.utf8) << c.utf8;
  }
}

TEST(TextEncoding, UnmappableInputIsAClearError) {
  try {
    // The first call succeeds, so the error comes from the second. The message counts bytes from
    // 1: 'a' and 'b' are bytes 1 and 2, and the letter starts at byte 3.
    Utf8ToCodePage("ab€c", "CP1253");  // the euro exists in 1253; a Cyrillic letter does not
    Utf8ToCodePage("abЖc", "CP1253");
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    EXPECT_STREQ(e.what(), "The character U+0416 at byte 3 has no equivalent in CP1253");
  }
  // Both malformed UTF-8 and a byte the page conversion refuses throw instead of being replaced.
  EXPECT_THROW(Utf8ToCodePage("\xC3", "CP1251"), EncodingError);
  EXPECT_THROW(CodePageToUtf8("\x98", "CP1251"), EncodingError);
}

TEST(TextEncoding, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("Пица"));
  EXPECT_FALSE(IsValidUtf8("\xCF\xE8"));                            // CP1251 bytes
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));                            // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                        // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));                            // cut short
  // A file written in CP1251 and one written in UTF-8 read back as the same text.
  EXPECT_EQ(FileTextToUtf8("\xCF\xE8\xF6\xE0", "CP1251"), "Пица");  // an older file
  EXPECT_EQ(FileTextToUtf8("Пица", "CP1251"), "Пица");
}

}  // namespace
}  // namespace till
