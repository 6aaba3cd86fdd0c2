#pragma once
// A password typed in one of the tray program's dialogs arrives as UTF-8, while a client sends
// its password in the PC code page of the code table; the hub stores and compares those bytes.
// The dialogs convert what was typed here, so the same word matches either way.
#include <string>
#include <string_view>

#include "common/text_encoding.h"

namespace till::hub {

// The typed text in the PC code page of codeTable (1..16). Throws EncodingError, with a text
// for the user, when the code page lacks one of its characters.
std::string TypedPasswordBytes(std::string_view typed, int codeTable);

}  // namespace till::hub
