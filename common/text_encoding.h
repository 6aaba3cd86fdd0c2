#pragma once
// UTF-8 inside the programs, a Windows code page at their byte boundaries.
#include <stdexcept>
#include <string>
#include <string_view>

namespace till {

class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EncodingError naming the character and its position when the text holds a character
// the code page lacks, or when the text is not valid UTF-8.
std::string Utf8ToCodePage(std::string_view utf8, const char* codePage);
// Every byte of a single-byte code page has a meaning or is reported as an EncodingError.
std::string CodePageToUtf8(std::string_view bytes, const char* codePage);
bool IsValidUtf8(std::string_view text);
// Characters, not bytes, of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// A file that is valid UTF-8 is taken as it is; anything else is read in the code page.
std::string FileTextToUtf8(std::string_view bytes, const char* codePage);

}  // namespace till
