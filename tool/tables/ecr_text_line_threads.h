#pragma once
// Workers of the text-line pages: cliche (ECR table 6), payment names (8) and barcode masks (37).
// Each page's base says how one row is read and written; the read and write loops are shared.
#include <string>

#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrTextLineThread : public TEcrTableThread {
 public:
  // The page's field that holds the row's value.
  virtual const char* ValueField() const = 0;

 protected:
  virtual const char* ReadStatus() const = 0;   // "... %d"
  virtual const char* WriteStatus() const = 0;  // "... %d"
  virtual FieldValue ReadValue(int n) = 0;
  // value: the page's row value, or nullptr for a row the page does not hold.
  virtual void WriteValue(int n, const FieldValue* value) = 0;

  // Row 1, 2, ... until the ECR refuses one; every answered row is kept, an empty one too.
  void ReadLines();
  // Every row the ECR has; rows the page does not hold get the page's filler.
  void WriteLines();
};

// The read and write workers of one page.
template <class PageThread>
class TEcrReadTextLinesThread : public PageThread {
 public:
  void DoWork() override { this->ReadLines(); }
};

template <class PageThread>
class TEcrWriteTextLinesThread : public PageThread {
 public:
  void DoWork() override { this->WriteLines(); }
};

class TEcrClicheThread : public TEcrTextLineThread {
 public:
  const char* ValueField() const override { return "Text"; }

 protected:
  const char* ReadStatus() const override { return "Read cliche line %d"; }
  const char* WriteStatus() const override { return "Write cliche line %d"; }
  FieldValue ReadValue(int n) override;
  // A line that is empty after trimming goes as a single blank, as does the filler.
  void WriteValue(int n, const FieldValue* value) override;
};
using TEcrReadClicheThread = TEcrReadTextLinesThread<TEcrClicheThread>;
using TEcrWriteClicheThread = TEcrWriteTextLinesThread<TEcrClicheThread>;

class TEcrPaymentsThread : public TEcrTextLineThread {
 public:
  const char* ValueField() const override { return "Text"; }

 protected:
  const char* ReadStatus() const override { return "Read line %d"; }
  const char* WriteStatus() const override { return "Write line %d"; }
  FieldValue ReadValue(int n) override;
  // The name as stored, empty too; the filler is a single blank.
  void WriteValue(int n, const FieldValue* value) override;
};
using TEcrReadPaymentsThread = TEcrReadTextLinesThread<TEcrPaymentsThread>;
using TEcrWritePaymentsThread = TEcrWriteTextLinesThread<TEcrPaymentsThread>;

class TEcrBarcodeMaskThread : public TEcrTextLineThread {
 public:
  const char* ValueField() const override { return "Value"; }

 protected:
  const char* ReadStatus() const override { return "Read line %d"; }
  const char* WriteStatus() const override { return "Write line %d"; }
  FieldValue ReadValue(int n) override;
  // An empty value and the filler are 0.
  void WriteValue(int n, const FieldValue* value) override;
};
using TEcrReadBarcodeMaskThread = TEcrReadTextLinesThread<TEcrBarcodeMaskThread>;
using TEcrWriteBarcodeMaskThread = TEcrWriteTextLinesThread<TEcrBarcodeMaskThread>;

}  // namespace till::prog
