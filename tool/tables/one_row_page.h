#pragma once
// A one-row page whose operations are all answered from one constant description: its table,
// response extension, command-file shape, field list and texts. The configuration and
// receipt-format classes of the registry are such pages, one row each of the table in
// one_row_frames.cpp.
#include <span>
#include <string>

#include "tool/tables/one_row_field_lists.h"
#include "tool/tables/one_row_table_frame.h"

namespace till::prog {

enum class TOneRowShape {
  RowNumbered,  // W<t>;1;<fields>, responses drop table and row number
  Plain,        // W<t>;<fields>, responses drop the table number
};

struct TOneRowKind {
  int TableNo;
  const char* ResponseExt;
  TOneRowShape Shape;
  std::span<const TOneRowField> Fields;
  TOneRowTexts Texts;
};

class TOneRowPage final : public TfrmFrameOneRowTable {
 public:
  TOneRowPage(IFrameHost& host, const TOneRowKind& kind) : TfrmFrameOneRowTable(host), Kind(kind) { Build(); }

  static std::string PageCaption(const TOneRowKind& kind) {
    return kind.TableNo == 5 ? "Receipt format" : "Configuration";
  }

  std::string ResponseFileExt() const override { return Kind.ResponseExt; }
  void FillFields() override {
    int fieldNo = 0;
    for (const TOneRowField& f : Kind.Fields) AddField(++fieldNo, f.Description, f.FunctionNo, f.Reserved);
  }
  int EcrTableNo() const override { return Kind.TableNo; }
  std::string ReadCaption() const override { return Kind.Texts.ReadCaption; }
  std::string WriteCaption() const override { return Kind.Texts.WriteCaption; }
  std::string MakeWriteLine() const override {
    return Kind.Shape == TOneRowShape::Plain ? PlainWriteLine() : RowNumberedWriteLine();
  }
  void ApplyResponseLine(const std::string& line) override {
    ApplyValues(line, Kind.Shape == TOneRowShape::Plain ? 1 : 2);
  }

 protected:
  TOneRowTexts Texts() const override { return Kind.Texts; }

 private:
  const TOneRowKind& Kind;
};

}  // namespace till::prog
