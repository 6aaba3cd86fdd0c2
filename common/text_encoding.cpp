/*
 * Converts between UTF-8 and a named code page with iconv, and checks UTF-8 by hand. Converter
 * owns one iconv descriptor and turns a failure into the offset of the offending input byte.
 * Utf8ToCodePage validates first, so that offset starts a whole character that CodePointText can
 * decode for the message. CodePageToUtf8 names the raw byte instead, and FileTextToUtf8 keeps
 * valid UTF-8 as it is.
 */
#include "common/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace till {
namespace {

class Converter {
 public:
  // An unknown encoding name makes iconv_open fail. The constructor then throws, so no Converter
  // holds an invalid descriptor, and the destructor closes without a check.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw EncodingError(std::string("Cannot convert from ") + from + " to " + to + ": " +
                          std::strerror(errno));
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of in; on a failure returns false with the offset of the offending byte.
  bool Run(std::string_view in, std::string& out, std::size_t& badOffset) {
    out.clear();
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    // Output passes through a 1024-byte buffer. E2BIG only means the buffer filled, so its bytes
    // are appended and the loop continues with the rest of the input.
    while (srcLeft > 0) {
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      // Any other failure, such as EILSEQ for an unmappable sequence or EINVAL for one cut short,
      // stops with src at the first unconverted byte.
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
        badOffset = static_cast<std::size_t>(src - in.data());
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// The code point starting at offset (the text is known to be valid UTF-8 there), for messages.
std::string CodePointText(std::string_view utf8, std::size_t offset) {
  const auto b = static_cast<unsigned char>(utf8[offset]);
  unsigned cp = b;
  int extra = 0;
  if (b >= 0xF0) {
    cp = b & 0x07;
    extra = 3;
  } else if (b >= 0xE0) {
    cp = b & 0x0F;
    extra = 2;
  } else if (b >= 0xC0) {
    cp = b & 0x1F;
    extra = 1;
  }
  for (int i = 1; i <= extra && offset + i < utf8.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[offset + i]) & 0x3F);
  }
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", cp);
  return name;
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so a two-byte "é" counts once.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    unsigned cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 could only encode ASCII in two bytes, and lead bytes above 0xF4 exceed
    // U+10FFFF, so both are refused.
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else
      return false;
    // The last continuation byte sits at i + extra, which must lie inside the text.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong three- and four-byte forms, code points past U+10FFFF and UTF-16
    // surrogates; for example E0 80 80 decodes to 0, below 0x800.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string Utf8ToCodePage(std::string_view utf8, const char* codePage) {
  if (!IsValidUtf8(utf8)) throw EncodingError("The text is not valid UTF-8");
  Converter conv(codePage, "UTF-8");
  std::string out;
  std::size_t bad = 0;
  if (!conv.Run(utf8, out, bad)) {
    // bad + 1 counts byte positions from 1.
    throw EncodingError("The character " + CodePointText(utf8, bad) + " at byte " + std::to_string(bad + 1) +
                        " has no equivalent in " + codePage);
  }
  return out;
}

std::string CodePageToUtf8(std::string_view bytes, const char* codePage) {
  Converter conv("UTF-8", codePage);
  std::string out;
  std::size_t bad = 0;
  if (!conv.Run(bytes, out, bad)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
    throw EncodingError(std::string("The byte ") + hex + " at byte " + std::to_string(bad + 1) +
                        " has no meaning in " + codePage);
  }
  return out;
}

std::string FileTextToUtf8(std::string_view bytes, const char* codePage) {
  // Bytes that happen to form valid UTF-8 are kept as UTF-8 even when the file was written in the
  // code page.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return CodePageToUtf8(bytes, codePage);
}

}  // namespace till
