// The command files every text-table page writes: the write file from its rows and the read file.
#include <functional>
#include <memory>

#include "page_fixture.h"
#include "tool/tables/barcode_mask_frame.h"
#include "tool/tables/cliche_frame.h"
#include "tool/tables/departments_frame.h"
#include "tool/tables/discounts_frame.h"
#include "tool/tables/operators_frame.h"
#include "tool/tables/payments_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

using PageMaker = std::function<std::unique_ptr<TfrmBaseFrame>(IFrameHost&)>;

// Turns a page type into a maker, so one case table can hold different pages and each case builds
// a fresh page on the shared host.
template <class Page>
PageMaker Make() {
  return [](IFrameHost& host) { return std::make_unique<Page>(host); };
}

// Holds one page's rows, in the order they are added, and the lines expected in its write and read
// files, where each line must have ended with CR LF.
struct FileCase {
  const char* name;
  PageMaker make;
  std::vector<RowTexts> rows;
  std::vector<std::string> writeFile;
  std::vector<std::string> readFile;
};

class PageFiles : public PageTest {};

// The write file lists rows in number order. Operators fill every gap from 1 up to the highest
// number with an empty name and password 0, while the other pages write only the rows they hold. A
// row numbered 0 writes nothing. The read file starts with an extension line such as .RO on some
// pages, followed by one R line for the table.
TEST_F(PageFiles, WriteAndReadFilesOfEveryPage) {
  const FileCase cases[] = {
      {"operators 1 and 4: empty operators between",
       Make<TfrmFrameOperators>(),
       {{{"Number", "4"}, {"Name", "BOB"}, {"Password", "44"}},
        {{"Number", "1"}, {"Name", "ANN"}, {"Password", "11"}}},
       {"W2;1;ANN;11;", "W2;2;;0;", "W2;3;;0;", "W2;4;BOB;44;"},
       {".RO", "R2;0;"}},
      {"operators: a row numbered 0 gives no line and does not stop the file",
       Make<TfrmFrameOperators>(),
       {{{"Number", "0"}, {"Name", "ZED"}, {"Password", "5"}}, {{"Number", "2"}, {"Name", "B"}}},
       {"W2;1;;0;", "W2;2;B;;"},
       {".RO", "R2;0;"}},
      {"operators: empty table", Make<TfrmFrameOperators>(), {}, {}, {".RO", "R2;0;"}},
      {"departments: no lines for missing numbers",
       Make<TfrmFrameDepartments>(),
       {{{"Row", "40"}, {"DepName", "BREAD"}, {"VAT", "0"}},
        {{"Row", "1"}, {"DepName", "MILK"}, {"VAT", "2"}}},
       {"W16;1;MILK;2;", "W16;40;BREAD;0;"},
       {".RDP", "R16;0;"}},
      {"cliche",
       Make<TfrmFrameCliche>(),
       {{{"Line", "1"}, {"Text", "  SHOP"}}, {{"Line", "3"}}},
       {"W6;1;  SHOP;", "W6;3;;"},
       {".RC", "R6;0;"}},
      {"payments: no extension line in the read file",
       Make<TfrmFramePayments>(),
       {{{"Line", "2"}, {"Text", "CARD"}}},
       {"W8;2;CARD;"},
       {"R8;0;"}},
      {"barcode masks",
       Make<TfrmFrameBarcodeMask>(),
       {{{"Line", "1"}, {"Value", "20"}}, {{"Line", "3"}}},
       {"W37;1;20;", "W37;3;;"},
       {"R37;0;"}},
      {"discounts: values with two decimals",
       Make<TfrmFrameDisconts>(),
       {{{"Row", "2"}, {"Allowed", "1"}, {"Value", "5"}},
        {{"Row", "3"}, {"Allowed", "0"}, {"Value", "12.5"}}},
       {"W4;2;1;5.00;", "W4;3;0;12.50;"},
       {".RD", "R4;0;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = c.make(host);
    for (const auto& row : c.rows) AddRow(page->MemTable, row);
    // MakeFile queues a new file name before each run, so the write file and the read file never
    // overwrite each other.
    EXPECT_EQ(MakeFile(*page, "make-write-file"), c.writeFile);
    EXPECT_EQ(MakeFile(*page, "make-read-file"), c.readFile);
    // Only the last save request is checked here, which is the read file's.
    EXPECT_EQ(host.saveRequests.back().Filter, "Text file|*.txt");
  }
}

// The first save dialog is cancelled and the second returns a name too long to accept. Neither
// action writes a file, and only the long name produces a message, since the cancel is silent.
TEST_F(PageFiles, NoFileWithoutAnAcceptedName) {
  TfrmFrameDepartments page(host);
  AddRow(page.MemTable, {{"Row", "1"}, {"DepName", "MILK"}, {"VAT", "2"}});
  const std::string tooLong = (dir / "ABCDEFGHIJKLMNOPQRSTUVW.txt").string();  // 27 characters
  host.saveNames = {std::nullopt, tooLong};
  Run(page, "make-write-file");
  Run(page, "make-read-file");
  EXPECT_FALSE(std::filesystem::exists(tooLong));
  EXPECT_EQ(host.messages, std::vector<std::string>{"The file name is too long!"});
}

}  // namespace
}  // namespace till::test
