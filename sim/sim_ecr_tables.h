#pragma once
// The tables of one simulated ECR: executes the command blocks the server delivers (a letter
// by command, then the row text) and answers them as the ECR does. Holds the plain tables of
// its model, the items (numbered lines or a database keyed by PLU), the sales turnover that
// the reports add up, and a clock kept as an offset from the host's.
//
// Answers: a read gives "table;row;" and the row's fields; a write gives "table;row;"; the
// database read-next, the item reports and "next report" give "D;" past the last item;
// delete-all, clear-turnover and print give "0;"; whatever the ECR cannot do gives "E;".
#include <cstdint>
#include <ctime>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "sim/ecr_model_layout.h"

namespace till::sim {

class SimEcrTables {
 public:
  using TimeSource = std::function<std::time_t()>;

  SimEcrTables(const EcrModelLayout& model, int ecrNo);

  const EcrModelLayout& Model() const { return *model_; }
  int EcrNo() const { return ecrNo_; }

  // One command block as the ECR receives it; returns the answer block.
  std::string Execute(const std::string& block);

  // A sale of qtyThousandths of the item on `key` (its line, or its PLU in a database) by an
  // operator, at the item's price; false when there is no such item.
  bool Sell(int64_t key, int64_t qtyThousandths, int operatorNo);

  // The host's clock; tests fix it.
  void SetTimeSource(TimeSource now) { now_ = std::move(now); }

  // Lines printed through the print command, oldest first.
  const std::vector<std::string>& Printed() const { return printed_; }

  // Writes the state that differs from a fresh ECR of the model, one record a line (format in
  // sim/ecr_tables.h); ApplyRecord takes one such line and returns an error text, empty
  // when taken.
  void Save(std::ostream& out) const;
  std::string ApplyRecord(const std::string& line);

 private:
  struct Sales {
    int64_t qty = 0;     // thousandths
    Currency total = 0;  // x 10000
  };
  struct OperatorRegs {
    int64_t receipts = 0;
    Currency total = 0;
  };

  std::string Read(int table, int64_t row);
  std::string Write(int table, int64_t row, const std::string& fields);
  std::string ReadItemNext(int64_t plu);
  std::string DeleteItem(int64_t key);
  std::string Report(int64_t from);
  std::string ReadComputed(int table, int64_t row) const;
  std::string ReadClock() const;
  std::string WriteClock(const std::string& fields);

  // Stores the written fields over the row; false when a field is refused (row unchanged).
  static bool Overwrite(const std::vector<TableField>& layout, std::vector<std::string>& row,
                        const std::string& fields);
  std::vector<std::string> DefaultRow(const EcrTableLayout& layout, int row) const;
  std::vector<std::string> DefaultItem(int64_t key) const;
  std::vector<std::string>* Row(int table, int64_t row);
  std::optional<std::vector<std::string>> Item(int64_t key) const;
  bool Database() const { return model_->items == EcrModelLayout::Items::Database; }
  std::time_t EcrTime() const;      // the ECR's local time, read as if it were UTC
  int ItemField(char which) const;  // position of price 'P', stand 'S', group 'G', VAT 'V'
  Currency SumBy(char which, int value) const;

  const EcrModelLayout* model_;
  int ecrNo_;
  std::map<int, EcrTableLayout> layouts_;
  std::map<int, std::vector<std::vector<std::string>>> rows_;
  std::vector<TableField> itemFields_;
  std::map<int64_t, std::vector<std::string>> items_;  // database items, or lines changed
  std::map<int64_t, Sales> sales_;
  std::map<int, OperatorRegs> operatorRegs_;
  int64_t clockOffset_ = 0;          // seconds the ECR's clock is ahead of the host's
  std::optional<int64_t> reportAt_;  // where "next report" goes on from
  std::vector<std::string> printed_;
  TimeSource now_;
};

}  // namespace till::sim
