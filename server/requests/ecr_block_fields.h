#pragma once
// Reading and rewriting the fields of the blocks that ECRs send (';'-terminated, from 1).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/fields.h"

namespace till::hub {

// A whole decimal integer (optional sign, digits only); nullopt for anything else.
std::optional<int64_t> ReadDecimal(std::string_view text);
// Field k of b cut out and put back, "0" when it was empty or missing.
void NormaliseField(std::string& b, int k);
// The amount in hundredths as a decimal text: "12345" -> "123.45", "5" -> ".05",
// "-5" -> "-.05"; a text that has a '.' already, or no characters, stays as it is.
std::string AddDecimalPoint(std::string_view v);
// v without its first '.'.
std::string DropDecimalPoint(std::string_view v);
// Field k of b replaced by what convert makes of it; nothing when b has no field k.
template <typename Convert>
void ConvertField(std::string& b, int k, Convert convert) {
  if (FieldCount(b) < k) return;
  const std::string v = CutField(b, k);
  InsertField(b, convert(v), k);
}

}  // namespace till::hub
