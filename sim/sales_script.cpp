#include "sim/sales_script.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace till::sim {
namespace {

std::string Num(int64_t v) { return std::to_string(v); }

// A few items of a small shop: PLU, price in hundredths, department, tax group, sold by weight.
struct Ware {
  int plu;
  int64_t price;
  int department;
  int taxGroup;
  bool weighed;
};
constexpr Ware kWares[] = {
    {1, 129, 1, 2, false},  {2, 249, 1, 2, false},    {7, 1890, 2, 1, true}, {12, 399, 3, 2, false},
    {15, 65, 3, 2, false},  {23, 1250, 4, 1, false},  {31, 799, 2, 1, true}, {44, 2999, 5, 1, false},
    {58, 180, 1, 2, false}, {102, 4590, 6, 1, false},
};

}  // namespace

SalesScript::SalesScript(uint32_t seed, ReceiptLayout layout)
    : state_(0x9E3779B97F4A7C15ULL ^ seed), layout_(layout) {}

std::string SalesScript::Block(int32_t serialNo, uint8_t execMark, char type,
                               const std::vector<std::string>& data) {
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08d", static_cast<int>(serialNo));
  std::string block = std::string(serial) + ";" + Num(execMark) + ";" + type + ";";
  for (const std::string& field : data) block += field + ";";
  return block;
}

bool SalesScript::WaitsForAnswer(char type) {
  switch (type) {
    case '1':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case 'A':
    case 'C':
    case 'D':
    case 'E': return true;
    default: return false;
  }
}

std::string SalesScript::Decimal(int64_t hundredths) {
  const int64_t v = hundredths < 0 ? -hundredths : hundredths;
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                static_cast<long long>(v / 100), static_cast<long long>(v % 100));
  return text;
}

// splitmix64: the same sequence on every platform, unlike the standard distributions.
uint32_t SalesScript::Pick(uint32_t low, uint32_t high) {
  state_ += 0x9E3779B97F4A7C15ULL;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return low + static_cast<uint32_t>(z % (static_cast<uint64_t>(high) - low + 1));
}

bool SalesScript::Chance(uint32_t percent) { return Pick(1, 100) <= percent; }

std::string SalesScript::Clock(bool date) const {
  char text[16];
  if (date) {
    const int day = 1 + (minutes_ / (24 * 60)) % 28;
    std::snprintf(text, sizeof text, "%02d%02d%02d", day, 3, 24);
  } else {
    std::snprintf(text, sizeof text, "%02d%02d", (minutes_ / 60) % 24, minutes_ % 60);
  }
  return text;
}

SalesScript::Item& SalesScript::PendingItem() {
  if (!hasPending_) {
    const Ware& w = kWares[Pick(0, std::size(kWares) - 1)];
    pending_ = {w.plu, w.weighed ? Pick(150, 2500) : 1000 * Pick(1, 3), w.price, w.department, w.taxGroup};
    hasPending_ = true;
  }
  return pending_;
}

std::vector<std::string> SalesScript::ItemSale() {
  const Item item = PendingItem();
  hasPending_ = false;
  last_ = item;
  total_ += item.Amount();
  ++line_;
  // PLU; quantity in thousandths; price in hundredths; department; tax group; line.
  return {Num(item.plu),        Num(item.quantity), Num(item.price),
          Num(item.department), Num(item.taxGroup), Num(line_)};
}

ReceiptEndData SalesScript::EndOfReceipt(bool part) {
  ReceiptEndData r;
  r.kind = 0;
  r.payType = payType_;
  r.card = card_;
  r.total = total_;
  const int64_t due = total_ - paid_;
  if (part && due > 1) {
    // A part paid in cash, the rest follows.
    r.payType = 0;
    r.card = 0;
    paid_ += std::max<int64_t>(1, due / 2);
  } else if (payType_ == 0) {
    // Cash is rounded up to the next whole unit; the change is given back.
    paid_ = std::max(total_, ((total_ + 99) / 100) * 100);
  } else {
    paid_ = total_;
  }
  r.paid = paid_;
  return r;
}

std::vector<std::string> SalesScript::ReceiptEndFields(ReceiptLayout layout, const ReceiptEndData& r) const {
  const int64_t change = std::max<int64_t>(0, r.paid - r.total);
  // The tax totals: all of it in group A, as the shop's wares mostly are.
  const std::string taxA = Num(r.total), taxB = "0", taxC = "0", taxD = "0";
  const std::string auth = r.card != 0 ? Num(100000 + (r.card % 900000)) : "0";
  if (layout == ReceiptLayout::Long) {
    // kind; receipt; pay type; card; tax A..D; total; paid; change; lines; operator; date;
    // time; discounts; surcharges; Z number; receipts today.
    return {Num(r.kind),
            Num(receiptNo_),
            Num(r.payType),
            Num(r.card),
            taxA,
            taxB,
            taxC,
            taxD,
            Num(r.total),
            Num(r.paid),
            Num(change),
            Num(line_),
            Num(operator_),
            Clock(true),
            Clock(false),
            Num(discounts_),
            "0",
            Num(zNumber_),
            Num(receiptNo_)};
  }
  // kind; receipt; pay type; card; authorisation; operator; lines; total; tax A..D; change;
  // date; time; Z number; paid.
  return {Num(r.kind), Num(receiptNo_), Num(r.payType), Num(r.card),   auth,       Num(operator_),
          Num(line_),  Num(r.total),    taxA,           taxB,          taxC,       taxD,
          Num(change), Clock(true),     Clock(false),   Num(zNumber_), Num(r.paid)};
}

std::string SalesScript::ReceiptEnd(int32_t serialNo, uint8_t execMark, ReceiptLayout layout,
                                    const ReceiptEndData& r) {
  return Block(serialNo, execMark, '3', ReceiptEndFields(layout, r));
}

std::vector<std::string> SalesScript::Data(const Step& step) {
  switch (step.type) {
    case '0':  // receipt opened: operator; receipt; time
      receiptOpen_ = true;
      ++receiptNo_;
      minutes_ += static_cast<int>(Pick(1, 4));
      line_ = 0;
      total_ = paid_ = discounts_ = 0;
      payType_ = 0;
      card_ = 0;
      hasPending_ = false;
      return {Num(operator_), Num(receiptNo_), Clock(false)};
    case '1':  // what is this barcode: barcode; operator; line
      return {"200" + Num(1000000000 + PendingItem().plu * 1000 + Pick(0, 999)), Num(operator_),
              Num(line_ + 1)};
    case '2': return ItemSale();
    case '3': {
      if (step.kind != 0) {
        // A document of its own (cash in or out, a report): total and paid are its amount.
        ++receiptNo_;
        line_ = 1;
        const int64_t amount = 1000 * Pick(1, 20);
        return ReceiptEndFields(layout_, {step.kind, 0, 0, amount, amount});
      }
      const ReceiptEndData r = EndOfReceipt(step.part);
      if (!step.part) receiptOpen_ = false;
      return ReceiptEndFields(layout_, r);
    }
    case '4':  // stock of the item: PLU; quantity in thousandths; line
      return {Num(PendingItem().plu), Num(PendingItem().quantity), Num(line_ + 1)};
    case '5':  // may I sell: receipt open; lines
      return {receiptOpen_ ? "1" : "0", Num(line_)};
    case '6':  // may I print: printer state; paper
      return {"0", "1"};
    case '7':  // customer card: card; total so far; line
      return {Num(4000000000LL + receiptNo_ * 37 + Pick(0, 9999)), Num(total_), Num(line_)};
    case '8':  // card payment: card kind; no transaction yet; amount; receipt
      payType_ = static_cast<int>(Pick(1, 4));
      card_ = 4000000000LL + Pick(0, 99999999);
      ++transactionNo_;
      return {Num(payType_), "", Decimal(std::max<int64_t>(0, total_ - paid_)), Num(receiptNo_)};
    case '9':  // card refund: card kind; original transaction; amount; receipt
      return {Num(Pick(1, 4)), Num(std::max(1, transactionNo_)), Decimal(Pick(100, 5000)), Num(receiptNo_)};
    case 'A':  // what next: receipt state; line
      return {receiptOpen_ ? "1" : "0", Num(line_)};
    case 'B': {  // discount: kind; percent in hundredths; amount; line
      const int64_t percent = Pick(1, 3) * 500;
      const int64_t amount = total_ * percent / 10000;
      total_ -= amount;
      discounts_ += amount;
      ++line_;
      return {"1", Num(percent), Num(-amount), Num(line_)};
    }
    case 'C': {  // voucher: kind; operator; amount (negative: taken in payment); number
      const bool redeem = receiptOpen_ && total_ - paid_ > 500 && Chance(60);
      const int64_t amount = redeem ? -500 : 1000 * Pick(1, 5);
      if (redeem) paid_ += 500;
      if (!redeem && receiptOpen_) total_ += amount;
      ++line_;
      return {"1", Num(operator_), Num(amount), Num(700000 + receiptNo_ * 10 + Pick(0, 9))};
    }
    case 'D':  // card reversal: card kind; transaction; amount; receipt
      return {Num(Pick(1, 4)), Num(std::max(1, transactionNo_)), Decimal(Pick(100, 5000)), Num(receiptNo_)};
    case 'E':  // terminal settlement: card kind; batch; amount; receipt
      return {Num(Pick(1, 4)), Num(zNumber_), Decimal(Pick(10000, 500000)), Num(receiptNo_)};
    case 'F': {  // void of the last item: PLU; quantity; amount; line
      total_ -= last_.Amount();
      ++line_;
      return {Num(last_.plu), Num(last_.quantity), Num(-last_.Amount()), Num(line_)};
    }
    case 'G':  // drawer opened: operator; event; receipt; time
      ++eventNo_;
      return {Num(operator_), Num(eventNo_), Num(receiptNo_), Clock(false)};
    default: throw std::invalid_argument(std::string("no such message type: ") + step.type);
  }
}

std::string SalesScript::Build(const Step& step, int32_t serialNo, uint8_t execMark) {
  return Block(serialNo, execMark, step.type, Data(step));
}

std::string SalesScript::Message(char type, int32_t serialNo, uint8_t execMark) {
  return Build({type}, serialNo, execMark);
}

void SalesScript::PlanReceipt() {
  plan_.push_back({'0'});
  const uint32_t items = Pick(1, 4);
  for (uint32_t i = 0; i < items; ++i) {
    if (Chance(20)) plan_.push_back({'1'});
    if (Chance(10)) plan_.push_back({'4'});
    plan_.push_back({'2'});
    if (Chance(8)) plan_.push_back({'F'});
  }
  if (Chance(25)) plan_.push_back({'B'});
  if (Chance(15)) plan_.push_back({'7'});
  if (Chance(10)) plan_.push_back({'C'});
  if (Chance(10)) plan_.push_back({Chance(50) ? 'A' : '5'});
  if (Chance(15)) plan_.push_back({'3', true});
  if (Chance(40)) plan_.push_back({'8'});
  plan_.push_back({'3'});
}

void SalesScript::PlanBetweenReceipts() {
  switch (Pick(0, 9)) {
    case 0: plan_.push_back({'G'}); break;
    case 1: plan_.push_back({'6'}); break;
    case 2: plan_.push_back({Chance(50) ? '9' : 'D'}); break;
    case 3:
      plan_.push_back({'E'});
      ++zNumber_;
      break;
    case 4: {
      // Kind 15 exists in the long layout only.
      const int kinds[] = {4, 5, 6, 7, 15};
      const uint32_t last = layout_ == ReceiptLayout::Long ? 4 : 3;
      plan_.push_back({'3', false, kinds[Pick(0, last)]});
      break;
    }
    default: break;
  }
}

std::string SalesScript::Next(int32_t serialNo, uint8_t execMark) {
  if (plan_.empty()) {
    PlanBetweenReceipts();
    PlanReceipt();
  }
  Step step = plan_.front();
  plan_.pop_front();
  // A part payment needs something left to pay after it; the receipt end follows anyway.
  if (step.type == '3' && step.part && total_ - paid_ < 2) {
    step = plan_.front();
    plan_.pop_front();
  }
  return Build(step, serialNo, execMark);
}

}  // namespace till::sim
