#pragma once
// Response files come from the ECR in its own code; on the PC they are kept in UTF-8.
#include <string>
#include <vector>

namespace till::prog {

// From the FTP server: lines blank after trimming and lines whose first non-blank character
// is "D" or "E" are dropped; the others keep their blanks and are translated.
std::vector<std::string> RewriteFtpResponse(const std::vector<std::string>& ecrLines, int codeTableIndex);
// From an SD card: each line is cut to 255 characters; lines of at most one character are
// dropped; the others are translated.
std::vector<std::string> RewriteSdResponse(const std::vector<std::string>& ecrLines, int codeTableIndex);

// One line through the receive map of the table, then from its PC code page to UTF-8.
std::string EcrLineToUtf8(const std::string& ecrLine, int codeTableIndex);

}  // namespace till::prog
