#pragma once
// The older stored form of the FTP password: every character combined by exclusive or with one
// fixed byte. It is still read (and stored protected at the next save), never written.
//
// The byte is 0xC0: it turns every printable ASCII character into a byte of 0x80 and above, so a
// value in this form has no byte below 0x80 and, unlike a clear UTF-8 text, is not valid UTF-8.
// A value of that shape is taken for this form; any other value without the protected prefix is
// clear text.
#include <optional>
#include <string>
#include <string_view>

namespace till::prog {

inline constexpr unsigned char kOlderFtpPasswordByte = 0xC0;

// The clear text of a value in the older form; nullopt when the value is not of that shape.
std::optional<std::string> ReadOlderFtpPassword(std::string_view stored);
// The older form of a clear ASCII text (for reading old files in tests and tools).
std::string OlderFtpPasswordForm(std::string_view clearText);

}  // namespace till::prog
