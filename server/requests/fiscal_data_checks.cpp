/*
 * Reformats the numeric fields of a SET 13 client's data. Each field goes through Rewrite, which
 * reads the field, formats it and puts it back in place. The first field that fails is kept in
 * bad, and the whole input is then logged and returned as it came.
 */
#include "server/requests/fiscal_data_checks.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "common/fields.h"
#include "common/log_file.h"
#include "common/numbers.h"
#include "server/requests/ecr_block_fields.h"

namespace till::hub {
namespace {

void LogUnreadable(const char* place, const std::string& value, const std::string& d) {
  LogException(place, std::invalid_argument("'" + value + "' is not a valid number"), "Block=" + d);
}

std::optional<std::string> TwoDecimals(const std::string& v) {
  const auto amount = ReadCurrency(v);
  if (!amount) return std::nullopt;
  return FormatCurrency2(*amount);
}

std::optional<std::string> ThreeDecimals(const std::string& v) {
  const auto quantity = ReadFloat(v);
  if (!quantity) return std::nullopt;
  char buf[64];
  // Fixed notation with three decimals: 2.5 becomes "2.500".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *quantity, std::chars_format::fixed, 3);
  if (ec != std::errc()) return std::nullopt;
  return std::string(buf, end);
}

// Field k of d rewritten by format; false (d untouched) when the field cannot be read.
template <typename Format>
bool Rewrite(std::string& d, int k, Format format, std::string& bad) {
  const std::string v = GetField(d, k);
  const auto formatted = format(v);
  if (!formatted) {
    bad = v;
    return false;
  }
  CutField(d, k);
  InsertField(d, *formatted, k);
  return true;
}

}  // namespace

std::string CheckSell(const std::string& d) {
  std::string r = d, bad;
  // Field 4 is tried only when field 3 succeeded, so bad holds the field that failed.
  if (!Rewrite(r, 3, TwoDecimals, bad) || !Rewrite(r, 4, ThreeDecimals, bad)) {
    LogUnreadable("CheckSell", bad, d);
    return d;
  }
  return r + ";;";
}

std::string CheckPay(const std::string& d) {
  // The field is read as a number, so "04" and "+4" also count as payment 4; the rest of the data
  // is dropped.
  if (ReadDecimal(GetField(d, 1)) == 4) return "4;;;;;";
  std::string r = d, bad;
  if (!Rewrite(r, 2, TwoDecimals, bad)) {
    LogUnreadable("CheckPay", bad, d);
    return d;
  }
  return r + ";;;";
}

std::string CheckPercRopo(const std::string& d) {
  std::string r = d, bad;
  if (!Rewrite(r, 2, TwoDecimals, bad)) {
    LogUnreadable("CheckPercRopo", bad, d);
    return d;
  }
  return r + ";;;";
}

}  // namespace till::hub
