#pragma once
// The tables of every simulated ECR on the line, each made on first use with the default
// model, so that a table page can read and write them through the server. Safe to call from
// the simulator's thread and the program's at once.
//
// Tables file (--tables): a text file, one record a line; blank lines and lines starting
// with '#' are skipped. "ecr N MODEL" starts the records of ECR N (MODEL: a registry name
// or number) with a fresh set of that model's tables; the records after it change them:
//   row T R FIELDS      row R of table T gets FIELDS (';'-terminated, as a write sends them)
//   item K FIELDS       item line K, or the database item with PLU K, gets FIELDS (the
//                       fields after the line or PLU in the table-0 write)
//   sales K QTY TOTAL   the item on K has sold QTY (decimal) for TOTAL (two decimals)
//   operator N R TOTAL  operator N has closed R receipts for TOTAL
//   clock S             the ECR's clock runs S seconds ahead of the host's
// Saving writes, per ECR, only what differs from a fresh ECR of its model.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ecr_model_layout.h"
#include "sim/ecr_simulator.h"
#include "sim/sim_ecr_tables.h"

namespace till::sim {

class EcrTableStore {
 public:
  explicit EcrTableStore(const EcrModelLayout& defaultModel);

  // Gives the ECR a fresh set of tables of the model.
  void SetModel(int ecrNo, const EcrModelLayout& model);
  // The model name of the ECR's tables (made with the default model when new).
  std::string ModelName(int ecrNo);

  // Executes a command block for the ECR and returns its answer block.
  std::string Answer(int ecrNo, const std::string& block);
  // The handler for EcrSimulator::SetCommandHandler; the store must outlive the simulator's use.
  EcrSimulator::CommandHandler Handler();

  bool Sell(int ecrNo, int64_t key, int64_t qtyThousandths, int operatorNo);
  void SetTimeSource(SimEcrTables::TimeSource now);
  std::vector<std::string> Printed(int ecrNo);

  // Load replaces the ECRs the file names; both throw std::runtime_error with the file's name
  // and, for a bad record, its line number, or the system's error text.
  void Load(const std::string& path);
  void Save(const std::string& path);

 private:
  SimEcrTables& Tables(int ecrNo);  // under mutex_

  std::mutex mutex_;
  const EcrModelLayout* defaultModel_;
  std::map<int, std::unique_ptr<SimEcrTables>> ecrs_;
  SimEcrTables::TimeSource now_;
};

}  // namespace till::sim
