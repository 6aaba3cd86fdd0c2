#include "server/requests/receipt_kind.h"

#include <cmath>

#include "common/fields.h"
#include "common/numbers.h"
#include "server/requests/ecr_block_fields.h"

namespace till::hub {
namespace {

// Receipts of this many ';' (after the type was removed) use the long layout.
constexpr int kLongLayoutSeparators = 21;

bool IsZeroText(const std::string& v) { return v.empty() || v == "0"; }

int64_t RoundedField(const std::string& b, int k) { return std::llround(ReadFloatDef(GetField(b, k), 0.0)); }

// Codes of a sale-type receipt: the first three keep the document open, the last three end it.
struct SaleCodes {
  uint8_t noP, withQ, other;
};
constexpr SaleCodes kOpenCodes{135, 138, 140};
constexpr SaleCodes kEndCodes{136, 139, 141};

// a below b (and a given) means the document goes on; otherwise it has ended.
void NotifySale(std::string& b, int n, int aField, int bField, bool shortLayout, EcrCounters& counters,
                const ReceiptNotify& notify) {
  const int64_t a = RoundedField(b, aField);
  const int64_t limit = RoundedField(b, bField);
  const std::string p = GetField(b, 5);
  const std::string q = GetField(b, 6);
  const bool goesOn = a != 0 && a < limit;
  const SaleCodes& codes = goesOn ? kOpenCodes : kEndCodes;
  const uint8_t code = IsZeroText(p) ? codes.noP : !IsZeroText(q) ? codes.withQ : codes.other;
  if (shortLayout && code != 138 && code != 139) {
    CutField(b, 6);  // the short layout's F7 and F8 mean nothing for these kinds
    CutField(b, 6);
  }
  const int32_t number = goesOn ? counters.CurrentNumber(n) : counters.NewNumber(n);
  b += std::to_string(number) + ";";
  notify(code, b);
}

// The kinds that close a document whatever the layout; 0 for the others.
uint8_t ClosingCode(int64_t t, bool longLayout) {
  switch (t) {
    case 4: return 137;
    case 5: return 142;
    case 6:
    case 7: return 143;
    case 15: return longLayout ? 146 : 0;
    default: return 0;
  }
}

bool IsSaleKind(int64_t t) { return (t >= 0 && t <= 3) || t == 8 || t == 9; }

}  // namespace

bool ClassifyReceipt(std::string b, int n, EcrCounters& counters, const ReceiptNotify& notify) {
  const bool longLayout = FieldCount(b) == kLongLayoutSeparators;
  std::string kindText = CutField(b, 3);
  if (kindText.empty()) kindText.push_back('0');
  const auto kind = ReadDecimal(kindText);
  if (!kind || *kind < -128 || *kind > 127) return false;
  const int64_t t = *kind;
  const std::string tText = std::to_string(t);

  b += std::to_string(counters.NextCounter(n)) + ";";
  if (longLayout) InsertField(b, tText, 3);

  if (const uint8_t code = ClosingCode(t, longLayout); code != 0) {
    b += std::to_string(counters.NewNumber(n)) + ";";
    notify(code, b);
  } else if (IsSaleKind(t)) {
    if (longLayout) {
      NotifySale(b, n, 12, 11, false, counters, notify);  // F13 against F12
    } else {
      InsertField(b, tText, 3);
      NotifySale(b, n, 19, 10, true, counters, notify);  // F20 against F11
    }
  }
  return true;
}

}  // namespace till::hub
