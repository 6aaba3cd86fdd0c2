#pragma once
// What a selling ECR says on its own: the OnLine block texts of every message type (item
// sales, payments, receipt ends, questions that wait for an answer, fiscal print questions),
// and a script of whole receipts for one ECR. Deterministic for a given seed.
//
// Every block is "serial;exec mark;type;data...;". The serial number is written with at least
// eight characters: the server looks for the message letter from the 6th character on, so a
// shorter first field would make it read the wrong letter.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace till::sim {

enum class ReceiptLayout { Long, Short };  // 22 fields, 20 fields

// The fields of a receipt end that decide what the server makes of it. Amounts in hundredths.
struct ReceiptEndData {
  int kind = 0;      // 0..3, 8, 9 sales; 4..7 documents that end at once; 15 long layout only
  int payType = 0;   // 0 cash, 1..4 card kinds
  int64_t card = 0;  // card number of a card payment, 0 none
  int64_t total = 0;
  int64_t paid = 0;  // 0 < paid < total: a part payment, the receipt goes on
};

class SalesScript {
 public:
  // Every message type the script makes.
  static constexpr std::string_view kTypes = "0123456789ABCDEFG";

  explicit SalesScript(uint32_t seed, ReceiptLayout layout = ReceiptLayout::Long);

  static std::string Block(int32_t serialNo, uint8_t execMark, char type,
                           const std::vector<std::string>& data);
  // Types after which the ECR waits for the server's answer block.
  static bool WaitsForAnswer(char type);
  // An amount in hundredths as the ECR shows it: 1234 -> "12.34", -5 -> "-0.05".
  static std::string Decimal(int64_t hundredths);

  // One message of the type, on the current receipt. Throws std::invalid_argument for a type
  // the script does not make.
  std::string Message(char type, int32_t serialNo, uint8_t execMark);
  std::string ReceiptEnd(int32_t serialNo, uint8_t execMark, ReceiptLayout layout, const ReceiptEndData& r);
  // The next message of the shop: receipts of a few items, maybe a discount or a void, a
  // payment and the receipt end, with now and then a question or an event between them.
  std::string Next(int32_t serialNo, uint8_t execMark);

  ReceiptLayout Layout() const { return layout_; }

 private:
  // One planned message. For a receipt end: part is a part payment (the receipt stays open),
  // kind other than 0 a document that ends at once.
  struct Step {
    char type;
    bool part = false;
    int kind = 0;
  };
  struct Item {
    int plu = 0;
    int64_t quantity = 1000;  // thousandths
    int64_t price = 0;        // hundredths
    int department = 1;
    int taxGroup = 1;
    int64_t Amount() const { return (price * quantity + 500) / 1000; }
  };

  uint32_t Pick(uint32_t low, uint32_t high);
  bool Chance(uint32_t percent);
  std::string Build(const Step& step, int32_t serialNo, uint8_t execMark);
  std::vector<std::string> Data(const Step& step);
  void PlanReceipt();
  void PlanBetweenReceipts();
  Item& PendingItem();
  std::vector<std::string> ItemSale();
  std::vector<std::string> ReceiptEndFields(ReceiptLayout layout, const ReceiptEndData& r) const;
  ReceiptEndData EndOfReceipt(bool part);
  std::string Clock(bool date) const;

  uint64_t state_;
  ReceiptLayout layout_;
  std::deque<Step> plan_;

  // The ECR's own numbers.
  int operator_ = 1;
  int receiptNo_ = 0;
  int line_ = 0;
  int eventNo_ = 0;
  int transactionNo_ = 0;
  int zNumber_ = 1;
  int minutes_ = 8 * 60;  // the ECR's clock, moved on per receipt
  // The open receipt; amounts in hundredths.
  bool receiptOpen_ = false;
  bool hasPending_ = false;
  Item pending_;
  Item last_;
  int64_t total_ = 0;
  int64_t paid_ = 0;
  int64_t discounts_ = 0;
  int payType_ = 0;
  int64_t card_ = 0;
};

}  // namespace till::sim
