#pragma once
// What the three text-line pages share: a numbered list with one value per row, read from the
// ECR and written back in full, with a write file of one line per row.
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"
#include "tool/tables/ecr_text_line_threads.h"

namespace till::prog {

// The texts and numbers of one text-line page.
struct TTextLinePage {
  int Table = 0;
  const char* Category = "";
  const char* ReadQuestion = "";
  const char* WriteQuestion = "";
  const char* ReadCaption = "";   // "... %d": the ECR logical number
  const char* WriteCaption = "";  // "... %d"
  const char* ReadAction = "";
  const char* WriteAction = "";
  const char* WriteFileAction = "";
  const char* ReadFileAction = "";
  // The first line of the read file; none when empty.
  const char* ResponseExt = "";
};

class TfrmTextLineFrame : public TfrmBaseFrame {
 public:
  int GetTableNumber() const override { return page_.Table; }

  // "W<table>;<Line>;<value>;" for every row, in Line order.
  std::vector<std::string> WriteCommandLines() const;
  // Appends a row for every line of a response file, the first included; the page's check of
  // the first line comes before.
  virtual void LoadResponseLines(const std::vector<std::string>& lines) = 0;

  void ReadLines();
  void WriteLines();
  void CreateWriteFile();
  void CreateReadFile();
  virtual void LoadFromFile() = 0;

 protected:
  TfrmTextLineFrame(IFrameHost& host, const TTextLinePage& page, bool offersRead);
  virtual std::unique_ptr<TEcrTextLineThread> CreateReadThread() const = 0;
  virtual std::unique_ptr<TEcrTextLineThread> CreateWriteThread() const = 0;
  virtual const char* ValueField() const = 0;

 private:
  const TTextLinePage& page_;
};

}  // namespace till::prog
