#pragma once
// The item-lines page ("Items"): one row per item line of table 0, read from and written to
// the ECR line by line, with table commands for moving and editing lines and the offline
// command and response files. The page classes of the models derive from it.
#include <cstdint>
#include <string>

// The memory table first: its field types must be declared before the Currency amount type.
#include "tool/plu/ecr_plu_table_commands.h"
#include "tool/plu/plu_item_rules.h"
#include "tool/plu/plu_line_text.h"
#include "tool/shell/base_frame.h"

namespace till::prog {

inline constexpr int kMaxItemLines = 15000;

class TfrmFramePluTable : public TfrmBaseFrame {
 public:
  // Which fields the page's rows carry.
  struct TLayout {
    bool Department = false;    // pTAB pages
    bool LineRequired = false;  // VX-20/VX-25 pages
    bool Reduced = false;       // VX-20/VX-25 pages: write actions and table commands only
  };
  explicit TfrmFramePluTable(IFrameHost& host) : TfrmFramePluTable(host, TLayout{}) {}
  TfrmFramePluTable(IFrameHost& host, TLayout layout);

  int GetTableNumber() const override { return 0; }
  static std::string PageCaption() { return "Items"; }
  void ClearTable() override;
  // Stores the model's item-line count, sets the titles and captions and fills the lines.
  void Configure(int lineWidth, int itemLines, int spare) override;

  virtual void ResizeLines(int count);
  virtual void FillLines();
  virtual void SetRowDefaults();
  virtual void CheckName() {}
  virtual TPluRange PluRange() const { return {0, 9999}; }
  virtual TPluRange VatRange() const { return {0, 8}; }
  virtual TPluRange StnRange() const { return {0, 9}; }
  virtual TPluRange GrpRange() const { return {0, 99}; }
  virtual TPluRange PriceRange() const { return {0, 9999999900}; }
  virtual TPluRange PriceTypeRange() const { return {0, 1}; }
  // The offline files; the base page has none.
  virtual void WriteAllToFile(const std::string& fileName);
  virtual void WriteSelectedToFile(const std::string& fileName);
  virtual void ReadSelectedToFile(const std::string& fileName);
  virtual void LoadResponseFile(const std::string& fileName);
  // The write line of the current row.
  virtual std::string FormatWriteLine();

  // Row routines of the workers, on the current row.
  virtual void ReadItemLine(TEcrPluTableCommands& commands);
  virtual void WriteItemLine(TEcrPluTableCommands& commands);
  // Pages keyed by PLU whose read starts from an empty table append each line read instead.
  virtual bool ReadsByAppending() const { return false; }
  virtual void ReadItemLineAppend(TEcrPluTableCommands& commands, int64_t line);

  // The actions.
  void ReadAllLines();
  void ReadSelectedItems();
  void WriteAllLines();
  void WriteSelectedItemLines();
  void GotoPriorValidItem();
  void GotoNextValidItem();
  void GotoLineNumber();
  void ClearSelectedLines();
  void SetLineCount();
  void FTPWriteALLItems();
  void FTPWriteSelectedItems();
  void FTPReadALLItems();
  void FTPReadSelectedItems();
  void LoadFromFile();

  int ItemLines() const { return itemLines_; }
  // Some line holds an item: a name, a price or a barcode (empty lines are nothing to lose).
  bool LinesHoldData() const;

 protected:
  // Rows keyed by PLU: Line follows PLU, and new lines are numbered by their PLU.
  virtual bool KeyedByPlu() const { return false; }
  // Steps after the common checks: the KL and pTAB pages' own.
  virtual void CheckKey() {}
  // The most lines "Set count lines" takes.
  virtual int LineCountLimit() const { return kMaxItemLines; }
  // Columns after configuration; the base shows every field.
  virtual void SetColumns();
  // The row's values for the ECR, and a row filled from an answer (posted by the caller).
  virtual TPluLine RowValues() const;
  virtual void PutAnswer(const TPluLine& answer, int64_t line);
  virtual TPluLine ReadLineOf(TEcrPluTableCommands& commands, int64_t line);
  // The row's command-file fields.
  TPluFileLine FileFields() const;

  void PostPending();
  int64_t Int(const char* field) const { return MemTable.AsInteger(field); }
  void AddPageActions(bool reduced);
  // A progress caption with the ECR logical number.
  std::string Caption(const char* text) const;
  TGridColumn Column(const char* field, const char* title, bool visible = true) const;

  int itemLines_;
  bool department_;

 private:
  void PostChecks();
  void ClearRow();
};

}  // namespace till::prog
