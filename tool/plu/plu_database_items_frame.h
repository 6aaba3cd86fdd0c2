#pragma once
// The item database page ("Items") of the database models: the items the PC holds, one row per
// PLU (up to 16 digits), read from the ECR in PLU order, written, deleted, and the offline
// command and response files.
#include <cstdint>
#include <string>

// The memory table first: its field types must be declared before the Currency amount type.
#include "tool/plu/ecr_plu_database_commands.h"
#include "tool/plu/plu_table_frame.h"
#include "tool/shell/base_frame.h"

namespace till::prog {

inline constexpr int64_t kMaxDatabasePlu = 9999999999999999;

class TfrmFramePluDatabaseItems : public TfrmBaseFrame {
 public:
  explicit TfrmFramePluDatabaseItems(IFrameHost& host);
  static std::string PageCaption() { return "Items"; }

  virtual void SetRowDefaults();
  virtual void CheckName() {}
  virtual TPluRange PluRange() const { return {0, kMaxDatabasePlu}; }
  virtual TPluRange VatRange() const { return {0, 8}; }
  virtual TPluRange StnRange() const { return {0, 9}; }
  virtual TPluRange GrpRange() const { return {0, 99}; }
  virtual TPluRange PriceRange() const { return {0, 9999999900}; }
  virtual TPluRange PriceTypeRange() const { return {0, 1}; }
  virtual void WriteAllToFile(const std::string& fileName);
  virtual void WriteSelectedToFile(const std::string& fileName);
  // The offline lines; the base page has none.
  virtual std::string FormatWriteLine();
  virtual void ReadSelectedToFile(const std::string& fileName);
  virtual void LoadResponseFile(const std::string& fileName);
  virtual void LoadResponseLine(const std::string& line);

  // The current row for the ECR, and the answer's values put into the row being edited.
  TPluItem RowItem() const;
  void PutItem(const TPluItem& item);

  // The actions.
  void ReadAllItems();
  void ReadSelectedItems();
  void ReadCurrentItem();
  void WriteAllItems();
  void WriteSelectedItems();
  void WriteCurrentItem();
  void DeleteAllItems();
  void DeleteSelectedItems();
  void DeleteCurrentItem();
  void FTPWriteAllItems();
  void FTPWriteSelectedItems();
  void FTPReadAllItems();
  void FTPReadSelectedItems();
  void LoadFromFile();

 protected:
  void PostPending();
  int64_t Int(const char* field) const { return MemTable.AsInteger(field); }
  std::string Caption(const char* text) const;

 private:
  void PostChecks();
  bool Ask(const char* question);
};

}  // namespace till::prog
