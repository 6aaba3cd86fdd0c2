/*
 * Holds one SimEcrTables per ECR number behind one mutex, created from the default model the first
 * time a number is used. Handler hands EcrSimulator a function that runs each command block
 * against these tables. Load reads a text file of "ecr" records, each followed by the records
 * applied to that ECR, and Save writes the same format. A time source that is set reaches both
 * existing tables and ones created later.
 */
#include "sim/ecr_tables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace till::sim {

// Only a pointer to the model is kept, so the model must outlive the store.
EcrTableStore::EcrTableStore(const EcrModelLayout& defaultModel) : defaultModel_(&defaultModel) {}

// Every caller shown holds mutex_; a new slot is filled from the default model.
SimEcrTables& EcrTableStore::Tables(int ecrNo) {
  auto& slot = ecrs_[ecrNo];
  if (!slot) {
    slot = std::make_unique<SimEcrTables>(*defaultModel_, ecrNo);
    if (now_) slot->SetTimeSource(now_);
  }
  return *slot;
}

// Replaces the ECR's tables completely; earlier contents are lost.
void EcrTableStore::SetModel(int ecrNo, const EcrModelLayout& model) {
  std::lock_guard guard(mutex_);
  auto tables = std::make_unique<SimEcrTables>(model, ecrNo);
  if (now_) tables->SetTimeSource(now_);
  ecrs_[ecrNo] = std::move(tables);
}

std::string EcrTableStore::ModelName(int ecrNo) {
  std::lock_guard guard(mutex_);
  return std::string(Tables(ecrNo).Model().name);
}

std::string EcrTableStore::Answer(int ecrNo, const std::string& block) {
  std::lock_guard guard(mutex_);
  return Tables(ecrNo).Execute(block);
}

EcrSimulator::CommandHandler EcrTableStore::Handler() {
  // The function captures this, so the store must outlive any simulator using it; it always
  // returns an answer.
  return [this](int ecrNo, const std::string& block) -> std::optional<std::string> {
    return Answer(ecrNo, block);
  };
}

bool EcrTableStore::Sell(int ecrNo, int64_t key, int64_t qtyThousandths, int operatorNo) {
  std::lock_guard guard(mutex_);
  return Tables(ecrNo).Sell(key, qtyThousandths, operatorNo);
}

void EcrTableStore::SetTimeSource(SimEcrTables::TimeSource now) {
  std::lock_guard guard(mutex_);
  now_ = std::move(now);
  for (auto& [ecrNo, tables] : ecrs_) tables->SetTimeSource(now_);
}

std::vector<std::string> EcrTableStore::Printed(int ecrNo) {
  std::lock_guard guard(mutex_);
  return Tables(ecrNo).Printed();
}

void EcrTableStore::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": " + std::strerror(errno));
  // Built apart and swapped in at the end, so a bad file changes nothing.
  std::map<int, std::unique_ptr<SimEcrTables>> loaded;
  SimEcrTables* current = nullptr;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    // Carriage returns are stripped so files with CRLF line ends read the same; blank lines and
    // lines starting with '#' are skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": " + why);
    };
    if (line.rfind("ecr ", 0) == 0) {
      std::istringstream words(line.substr(4));
      int ecrNo = 0;
      std::string model;
      words >> ecrNo;
      std::getline(words >> std::ws, model);
      // The model may be a name or a number, so "ecr 3 7" gives ECR 3 the seventh registry model.
      const EcrModelLayout* layout = FindModelLayout(model);
      if (!words.eof() || ecrNo < 1 || ecrNo > 99) fail("bad ecr record");
      if (!layout) fail("unknown model " + model);
      auto tables = std::make_unique<SimEcrTables>(*layout, ecrNo);
      current = tables.get();
      // A number given twice in one file keeps only its last tables.
      loaded[ecrNo] = std::move(tables);
      continue;
    }
    if (!current) fail("record before the first ecr record");
    const std::string error = current->ApplyRecord(line);
    if (!error.empty()) fail(error);
  }
  if (in.bad()) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::lock_guard guard(mutex_);
  // Only ECRs named in the file are replaced; the others stay as they were.
  for (auto& [ecrNo, tables] : loaded) {
    if (now_) tables->SetTimeSource(now_);
    ecrs_[ecrNo] = std::move(tables);
  }
}

void EcrTableStore::Save(const std::string& path) {
  std::ostringstream text;
  text << "# ecrsim tables\n";
  {
    // The text is built under the lock and written after releasing it, so file writing does not
    // hold other callers up.
    std::lock_guard guard(mutex_);
    for (const auto& [ecrNo, tables] : ecrs_) {
      text << "ecr " << ecrNo << " " << tables->Model().name << "\n";
      tables->Save(text);
    }
  }
  // Written beside and renamed over, so an interrupted save leaves the old file whole.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) throw std::runtime_error(temp + ": " + std::strerror(errno));
    out << text.str();
    out.flush();
    if (!out) throw std::runtime_error(temp + ": " + std::strerror(errno));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    std::remove(temp.c_str());
    throw std::runtime_error(path + ": " + std::strerror(e));
  }
}

}  // namespace till::sim
