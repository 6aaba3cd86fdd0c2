/*
 * Turns a raw Tillhub notification into named fields. The message's SET and code pick a Kind, the
 * field count picks one of that kind's layouts, and each column gives a field's name, how its text
 * is converted, and its unit. Fields 1 and 2 are always the serial number and the exec mark, and
 * the two fields after a layout's columns are the counter and the document number. A layout
 * therefore matches when its size plus four equals the field count. Messages of unknown kind, or
 * with no matching layout, are still passed on as numbered field_N entries.
 */
#include "bridge/event_decoder.h"

#include <algorithm>

#include "common/fields.h"

namespace till::bridge {
namespace {

// How a field's text becomes its value.
enum class Conv {
  Plain,        // as sent
  Hundredths,   // currency in hundredths: 129 -> 1.29
  Decimal,      // currency that the server already wrote with its decimal point
  Thousandths,  // quantity in thousandths: 1250 -> 1.250
  Percent,      // percent in hundredths: 500 -> 5.00
  Hhmm,
  Ddmmyy,
};

struct Column {
  const char* name;
  Conv conv = Conv::Plain;
};

// The data fields of one layout, between the exec mark and the server's counter and document
// number. Layouts of one kind differ in their number of fields.
using Layout = std::vector<Column>;

struct Kind {
  // codeFrom to codeTo is an inclusive range, so one entry covers receipt ends 135 to 143.
  uint8_t set;
  uint8_t codeFrom;
  uint8_t codeTo;
  const char* name;
  std::vector<Layout> layouts;
};

const Layout kCardLayout = {{"card_kind"}, {"transaction"}, {"amount", Conv::Hundredths}, {"receipt"}};

// Receipt ends: the long layout, the short one with the receipt kind, the short one whose card
// and authorisation the server drops, and the short one of documents that end at once (no kind).
// clang-format off
const std::vector<Layout> kReceiptLayouts = {
    {{"receipt_kind"}, {"receipt"}, {"pay_type"}, {"card"}, {"tax_a", Conv::Hundredths},
     {"tax_b", Conv::Hundredths}, {"tax_c", Conv::Hundredths}, {"tax_d", Conv::Hundredths},
     {"total", Conv::Hundredths}, {"paid", Conv::Hundredths}, {"change", Conv::Hundredths},
     {"lines"}, {"operator"}, {"date", Conv::Ddmmyy}, {"time", Conv::Hhmm},
     {"discounts", Conv::Hundredths}, {"surcharges", Conv::Hundredths}, {"z_number"},
     {"receipts_today"}},
    {{"receipt_kind"}, {"receipt"}, {"pay_type"}, {"card"}, {"authorisation"}, {"operator"},
     {"lines"}, {"total", Conv::Hundredths}, {"tax_a", Conv::Hundredths}, {"tax_b", Conv::Hundredths},
     {"tax_c", Conv::Hundredths}, {"tax_d", Conv::Hundredths}, {"change", Conv::Hundredths},
     {"date", Conv::Ddmmyy}, {"time", Conv::Hhmm}, {"z_number"}, {"paid", Conv::Hundredths}},
    {{"receipt_kind"}, {"receipt"}, {"pay_type"}, {"operator"}, {"lines"},
     {"total", Conv::Hundredths}, {"tax_a", Conv::Hundredths}, {"tax_b", Conv::Hundredths},
     {"tax_c", Conv::Hundredths}, {"tax_d", Conv::Hundredths}, {"change", Conv::Hundredths},
     {"date", Conv::Ddmmyy}, {"time", Conv::Hhmm}, {"z_number"}, {"paid", Conv::Hundredths}},
    {{"receipt"}, {"pay_type"}, {"card"}, {"authorisation"}, {"operator"}, {"lines"},
     {"total", Conv::Hundredths}, {"tax_a", Conv::Hundredths}, {"tax_b", Conv::Hundredths},
     {"tax_c", Conv::Hundredths}, {"tax_d", Conv::Hundredths}, {"change", Conv::Hundredths},
     {"date", Conv::Ddmmyy}, {"time", Conv::Hhmm}, {"z_number"}, {"paid", Conv::Hundredths}},
};
// clang-format on

// Every notification a listener receives, by the SET and code of the message it copies.
const std::vector<Kind>& Kinds() {
  // clang-format off
  static const std::vector<Kind> kinds = {
      {1, 128, 128, "notice",
       {{{"operator"}, {"receipt"}, {"time", Conv::Hhmm}},
        {{"operator"}, {"event"}, {"receipt"}, {"time", Conv::Hhmm}}}},
      {1, 129, 129, "barcode_query", {{{"barcode"}, {"operator"}, {"line"}}}},
      {1, 130, 130, "discount",
       {{{"discount_kind"}, {"percent", Conv::Percent}, {"amount", Conv::Hundredths}, {"line"}}}},
      {1, 132, 132, "customer_card", {{{"card"}, {"total", Conv::Hundredths}, {"line"}}}},
      {1, 133, 133, "void",
       {{{"plu"}, {"quantity", Conv::Thousandths}, {"amount", Conv::Hundredths}, {"line"}}}},
      {1, 134, 134, "item",
       {{{"plu"}, {"quantity", Conv::Thousandths}, {"price", Conv::Decimal}, {"department"},
         {"tax_group"}, {"line"}}}},
      {1, 135, 143, "receipt", kReceiptLayouts},
      {1, 146, 146, "receipt", kReceiptLayouts},
      // The server keeps the voucher's amount back and tells its sign by the code.
      {1, 144, 145, "voucher", {{{"voucher_kind"}, {"operator"}, {"number"}}}},
      {9, 128, 128, "card_payment", {kCardLayout}},
      {9, 129, 129, "card_refund", {kCardLayout}},
      {9, 130, 130, "card_reversal", {kCardLayout}},
      {9, 131, 131, "settlement",
       {{{"card_kind"}, {"batch"}, {"amount", Conv::Hundredths}, {"receipt"}}}},
      {11, 128, 128, "stock_query", {{{"plu"}, {"quantity", Conv::Thousandths}, {"line"}}}},
  };
  // clang-format on
  return kinds;
}

const Kind* FindKind(uint8_t set, uint8_t code) {
  // Returns the Kind whose SET matches and whose inclusive code range holds the code; the ranges
  // in the table do not overlap. Pairs that are not in the table give null.
  for (const Kind& k : Kinds())
    if (k.set == set && code >= k.codeFrom && code <= k.codeTo) return &k;
  return nullptr;
}

bool IsWholeNumber(std::string_view text) {
  // Allows an optional leading minus followed by at least one digit. "", "-", "+5" and "1.5" are
  // all rejected.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Unit(Conv conv) {
  // Plain gets an empty unit. Decimal is labelled currency like Hundredths even though its text is
  // passed on unchanged.
  switch (conv) {
    case Conv::Hundredths:
    case Conv::Decimal: return "currency";
    case Conv::Thousandths: return "quantity";
    case Conv::Percent: return "percent";
    case Conv::Hhmm: return "hhmm";
    case Conv::Ddmmyy: return "ddmmyy";
    case Conv::Plain: break;
  }
  return {};
}

std::string Convert(Conv conv, const std::string& text) {
  switch (conv) {
    case Conv::Hundredths:
    case Conv::Percent: return ScaledDecimal(text, 2);
    case Conv::Thousandths: return ScaledDecimal(text, 3);
    default: return text;
  }
}

}  // namespace

std::string ScaledDecimal(std::string_view text, int scale) {
  // Text that is not a whole number comes back unchanged. Otherwise leading zeros are dropped, the
  // digits are padded to at least scale + 1, the point goes before the last scale digits, and the
  // minus is kept unless the value is zero. With scale 2: "129" gives "1.29", "5" gives "0.05",
  // "-0007" gives "-0.07" and "-0" gives "0.00".
  if (!IsWholeNumber(text)) return std::string(text);
  const bool negative = text.front() == '-';
  std::string digits(negative ? text.substr(1) : text);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() <= std::size_t(scale)) digits.insert(0, std::size_t(scale) + 1 - digits.size(), '0');
  digits.insert(digits.size() - std::size_t(scale), ".");
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return (negative && !zero ? "-" : "") + digits;
}

std::string EventKind(uint8_t set, uint8_t code) {
  const Kind* k = FindKind(set, code);
  return k ? k->name : "other";
}

const std::vector<std::string>& EventKinds() {
  // Each name is listed once, in table order, because "receipt" has two entries. "other" comes
  // last, for events of no known kind.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Kind& k : Kinds())
      if (std::find(out.begin(), out.end(), k.name) == out.end()) out.push_back(k.name);
    out.push_back("other");
    return out;
  }();
  return names;
}

DecodedEvent DecodeEvent(const HubEvent& event) {
  DecodedEvent out;
  const Kind* kind = FindKind(event.set, event.code);
  out.kind = kind ? kind->name : "other";
  out.serial = GetField(event.text, 1);
  out.execMark = GetField(event.text, 2);
  const int count = FieldCount(event.text);

  // For example, the item layout has six columns, so an item message must have ten fields: 1 and 2
  // are the serial and exec mark, 3 to 8 the columns, 9 the counter and 10 the document number.
  const Layout* layout = nullptr;
  if (kind) {
    for (const Layout& l : kind->layouts)
      if (int(l.size()) + 4 == count) layout = &l;
  }
  if (!layout) {
    // Without a layout, every field from 3 on is passed raw, the counter and document number
    // included, since they cannot be told apart here.
    for (int k = 3; k <= count; ++k)
      out.fields.push_back({"field_" + std::to_string(k), GetField(event.text, k), {}});
    return out;
  }
  int k = 3;
  for (const Column& c : *layout) {
    // Each value is converted according to its column, so a receipt total of "1999" goes out as
    // "19.99" with the unit currency.
    out.fields.push_back({c.name, Convert(c.conv, GetField(event.text, k)), Unit(c.conv)});
    ++k;
  }
  out.fields.push_back({"counter", GetField(event.text, k), {}});
  out.fields.push_back({"document", GetField(event.text, k + 1), {}});
  return out;
}

}  // namespace till::bridge
