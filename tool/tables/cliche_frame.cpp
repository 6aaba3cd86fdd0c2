/*
 * Builds the cliche page on the shared text-line frame. It defines a table keyed by line number
 * and keeps a UseLength field showing how many characters of the receipt width each line leaves.
 * Three toolbar buttons rewrite the selected lines left, centred or right within that width.
 * Configure can change the width later, and the Text field size and the Text column's pixel width
 * follow it. Loading a response file replaces the table; ECR transfers go through the cliche read
 * and write workers.
 */
#include "tool/tables/cliche_frame.h"

#include <stdexcept>

#include "common/fields.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

// Pixel width of one character in the Text column; with the default width of 32 the column is 11 *
// 32 = 352 pixels wide.
constexpr int kPixelsPerChar = 11;

// Table number 6, the confirmation and status texts and the response-file extension, handed to the
// shared text-line frame.
const TTextLinePage kClichePage{
    6,
    "Cliche",
    "Reading cliche from ECR will destroy existing cliche!\r\nAre you sure ?",
    "Write cliche to ECR\r\nAre you sure ?",
    "Read cliche from ECR %d",
    "Write cliche into ECR %d",
    "Read cliche from ECR",
    "Write cliche into ECR",
    "Create a file for writing the cliche into ECR",
    "Create a file for reading the cliche from ECR",
    ".RC",
};

}  // namespace

TfrmFrameCliche::TfrmFrameCliche(IFrameHost& host, bool offersRead)
    : TfrmTextLineFrame(host, kClichePage, offersRead) {
  MemTable.DefineFields({{"Line", FieldType::Integer},
                         {"Text", FieldType::String, lineWidth_},
                         {"Centred", FieldType::Integer},
                         {"UseLength", FieldType::Integer}});
  MemTable.SetPrimaryIndex("mtClicheByLine", {"Line"});
  // A new row starts with the whole width left, because its text is still empty.
  MemTable.AfterInsert = [this](::till::prog::MemTable& t) { t.SetInteger("UseLength", lineWidth_); };
  // Recomputed on every post from the trimmed text: with width 32, "  Shop  " trims to 4
  // characters and gives 28. Text longer than the width gives a negative number.
  MemTable.BeforePost = [this](::till::prog::MemTable& t) {
    t.SetInteger("UseLength", lineWidth_ - int64_t(Utf8Length(TrimText(t.AsString("Text")))));
  };
  Columns = {Column("Line", "Line"), Column("Text", "Text", kPixelsPerChar * lineWidth_),
             Column("UseLength", "*", 64, true)};

  // Each button calls a member function that works on the grid's selected rows and is placed on
  // the page's toolbar.
  auto align = [this](const char* id, const char* caption, void (TfrmFrameCliche::*run)()) {
    TFrameAction a = EcrAction(id, caption, "Cliche", [this, run] { (this->*run)(); });
    a.Placement = fpPageToolBar;
    a.UsesSelection = true;
    AddAction(std::move(a));
  };
  align("align-left", " L ", &TfrmFrameCliche::AlignLeft);
  align("align-center", " C ", &TfrmFrameCliche::AlignCenter);
  align("align-right", " R ", &TfrmFrameCliche::AlignRight);
}

void TfrmFrameCliche::Configure(int lineWidth, int, int) {
  // A zero or negative width is ignored, so the previous width stays in force.
  if (lineWidth <= 0) return;
  lineWidth_ = lineWidth;
  MemTable.SetFieldSize("Text", lineWidth_);
  for (auto& c : Columns)
    if (c.FieldName == "Text") c.Width = kPixelsPerChar * lineWidth_;
}

std::unique_ptr<TEcrTextLineThread> TfrmFrameCliche::CreateReadThread() const {
  return std::make_unique<TEcrReadClicheThread>();
}

std::unique_ptr<TEcrTextLineThread> TfrmFrameCliche::CreateWriteThread() const {
  return std::make_unique<TEcrWriteClicheThread>();
}

void TfrmFrameCliche::LoadFromFile() {
  const auto path = AskResponseFile(".RC");
  if (!path) return;
  // The table is emptied before loading, so the file replaces the page's lines rather than adding
  // to them.
  MemTable.EmptyTable();
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameCliche::LoadResponseLines(const std::vector<std::string>& lines) {
  TableLoadScope scope(MemTable, Host());
  // Only the first line is checked; later lines are loaded whatever they start with.
  if (lines.empty() || FirstCharNumber(lines.front()) != 6)
    throw std::runtime_error("This file is not for this table!");
  for (const std::string& line : lines) {
    MemTable.Append();
    // Field 2 of each response line gives the line number and field 3 its text.
    MemTable.SetInteger("Line", FieldIntDef(line, 2, 1));
    MemTable.SetString("Text", GetField(line, 3));
    MemTable.Post();
  }
}

template <class Align>
void TfrmFrameCliche::AlignSelected(Align align) {
  // Any pending edit is posted first, so the alignment starts from stored text and Edit on another
  // row does not meet an unposted row.
  PostPendingEdit(MemTable);
  for (Bookmark b : MemTable.SelectedRows()) {
    MemTable.GotoBookmark(b);
    MemTable.Edit();
    MemTable.SetString("Text", align(MemTable.AsString("Text")));
    MemTable.Post();
  }
  Host().TableChanged();
}

void TfrmFrameCliche::AlignLeft() {
  AlignSelected([](const std::string& text) { return TrimLeftText(text); });
}

void TfrmFrameCliche::AlignCenter() {
  AlignSelected([this](const std::string& text) {
    const std::string trimmed = TrimText(text);
    const auto length = int(Utf8Length(trimmed));
    // Text as long as the width or longer is only trimmed. Otherwise half the free space, rounded
    // down, goes in front: width 32 and 5 characters give 27 / 2 = 13 leading blanks.
    if (length >= lineWidth_) return trimmed;
    return std::string(std::size_t((lineWidth_ - length) / 2), ' ') + trimmed;
  });
}

void TfrmFrameCliche::AlignRight() {
  AlignSelected([this](const std::string& text) {
    const std::string trimmed = TrimText(text);
    const auto length = int(Utf8Length(trimmed));
    // Width 32 and 5 characters give 27 leading blanks, so the last character lands at position
    // 32. Text longer than the width is only trimmed.
    if (length > lineWidth_) return trimmed;
    return std::string(std::size_t(lineWidth_ - length), ' ') + trimmed;
  });
}

}  // namespace till::prog
