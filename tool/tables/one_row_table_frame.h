#pragma once
// The page of an ECR table that has a single row of independent settings (configuration,
// receipt format, alternative currency): one grid line per field of the row, a fixed
// description and an editable value. The classes of the models differ only in their field
// list, table number, texts and the shape of their command-file lines.
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"
#include "tool/tables/table_thread.h"

namespace till::prog {

// The texts the localisation step gives a page's actions and progress windows.
struct TOneRowTexts {
  const char* ReadEcr;    // read action, ECR
  const char* ReadFile;   // read action, command file
  const char* WriteEcr;   // write action, ECR
  const char* WriteFile;  // write action, command file
  const char* ReadCaption;
  const char* WriteCaption;
};

class TfrmFrameOneRowTable : public TfrmBaseFrame {
 public:
  // The Value field is an integer, or a text of valueSize characters where the page says so.
  explicit TfrmFrameOneRowTable(IFrameHost& host, FieldType valueType = FieldType::Integer,
                                int valueSize = 0);

  int GetTableNumber() const override { return EcrTableNo(); }
  // File > "New": the model's field list again, values empty.
  void ClearTable() override;
  // Column titles and the per-class action texts.
  void Configure(int lineWidth, int itemLines, int spare) override;

  virtual std::string ResponseFileExt() const = 0;
  virtual void FillFields();
  virtual int EcrTableNo() const { return 1; }
  virtual std::string ReadCaption() const { return "Read table from ECR"; }
  virtual std::string WriteCaption() const { return "Write table into ECR"; }
  virtual std::string MakeWriteLine() const = 0;
  // Refuses a file of another table, then gives every line, the first included, to
  // ApplyResponseLine; a later line overwrites what an earlier one set.
  virtual void LoadResponseFile(const std::vector<std::string>& lines);
  virtual void ApplyResponseLine(const std::string& line) = 0;

  // The actions.
  void ReadRow();
  void WriteRow();
  void CreateReadFile();
  void CreateWriteFile();
  void LoadFromFile();

 protected:
  // Appends and posts one field row; function number 0 leaves FunctionNo empty.
  void AddField(int fieldNo, const std::string& description, int functionNo, bool reserved);
  // Run by each concrete class's constructor, once its overrides are in place: the field list,
  // the grid columns and the actions.
  void Build();
  virtual TOneRowTexts Texts() const;
  // The page's workers; the alternative-currency page has its own.
  virtual std::unique_ptr<TEcrTableThread> NewReadThread() const;
  virtual std::unique_ptr<TEcrTableThread> NewWriteThread() const;

  // Row-numbered shape: "W<t>;1;" and the fields; plain shape: "W<t>;" and the fields.
  std::string RowNumberedWriteLine() const;
  std::string PlainWriteLine() const;
  // Drops the shape's leading fields, then gives every row the next field ("0" when blank).
  void ApplyValues(std::string line, int leadingFields);

 private:
  void RefillFields();
};

}  // namespace till::prog
