/*
 * Converts a typed UTF-8 password to the PC code page of the given code table. A conversion
 * failure is rethrown with the table's name added, for the user.
 */
#include "server/shell/typed_password.h"

#include "common/code_tables.h"

namespace till::hub {

std::string TypedPasswordBytes(std::string_view typed, int codeTable) {
  const char* codePage = CodeTablePcCodePage(codeTable);
  if (!codePage) throw EncodingError("No code table " + std::to_string(codeTable));
  try {
    return Utf8ToCodePage(typed, codePage);
  } catch (const EncodingError& e) {
    throw EncodingError("The password cannot be used with the code table " + CodeTableName(codeTable) + ". " +
                        e.what() + ".");
  }
}

}  // namespace till::hub
