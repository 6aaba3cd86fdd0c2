// The grid over a page's memory table: edits post through the table's hooks, a refused edit
// shows the check's message and reverts, paste fills many cells, undo restores, the selection
// reaches the table, and a large table stays a plain fixed-height list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>
#include <memory>

#include "tests/tool/gui/gui_fixture.h"
#include "tool/gui/db_grid.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/mem_table_model.h"

namespace till::test {
using namespace till::prog;
namespace {

// Grid column indexes of the fake page, in the order it declares them; the table's field indexes
// follow the same order, as in the ValueAt checks.
enum Col { cCode, cName, cPrice, cActive, cTotal };

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    frame = std::make_unique<FakeFrame>(host);
    // Four rows with codes 10 to 40 and prices of code times 10000, so row 1 (code 20) shows
    // "20.00".
    for (int code : {10, 20, 30, 40}) AddRow(code, "Item " + std::to_string(code), code * 10000);
    // The view is built after the rows exist, so the model starts with all four.
    view = std::make_unique<TFrameView>(*frame);
    model = view->Model();
    grid = view->Grid();
  }

  // Writes through the table alone, with no model notification; when the view is attached, the
  // tests wrap it in Mutate so the grid hears of the change.
  void AddRow(int code, const std::string& name, int64_t price) {
    MemTable& t = frame->MemTable;
    t.Append();
    t.SetInteger("Code", code);
    t.SetString("Name", name);
    t.SetValue("Price", FieldValue::Number(price));
    t.Post();
  }

  // Reads DisplayRole, which is the formatted text and not the edit value.
  QString Cell(int row, int column) const {
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
  }

  QueuedGuiHost host;
  RecordingBoxes boxes;
  std::unique_ptr<FakeFrame> frame;
  std::unique_ptr<TFrameView> view;
  TMemTableModel* model = nullptr;
  TDbGrid* grid = nullptr;
};

TEST_F(GridTest, ShowsColumnsAsThePageDeclaresThem) {
  ASSERT_EQ(model->columnCount(), 5);
  EXPECT_EQ(model->headerData(cName, Qt::Horizontal, Qt::DisplayRole).toString(), "Item name");
  EXPECT_EQ(grid->columnWidth(cName), 120);
  // Price shows with two decimals but edits as the plain number.
  EXPECT_EQ(Cell(1, cPrice), "20.00");  // display format
  EXPECT_EQ(model->data(model->index(1, cPrice), Qt::EditRole).toString(), "20");
  // Total takes no edits, and Active is a checkbox rather than text.
  EXPECT_FALSE(model->flags(model->index(0, cTotal)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(model->index(0, cActive)) & Qt::ItemIsUserCheckable);
}

TEST_F(GridTest, AnEditPostsThroughTheTable) {
  ASSERT_TRUE(model->setData(model->index(2, cName), "Milk", Qt::EditRole));
  EXPECT_EQ(frame->MemTable.State(), TableState::Browse);
  EXPECT_EQ(Cell(2, cName), "Milk");
  // ValueAt takes a bookmark and a field index; field 1 is Name.
  EXPECT_EQ(frame->MemTable.ValueAt(frame->MemTable.BookmarkAt(2), 1).AsText(), "Milk");
  // Checking Active through CheckStateRole stores the number 1 in field 3.
  ASSERT_TRUE(model->setData(model->index(2, cActive), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(frame->MemTable.ValueAt(frame->MemTable.BookmarkAt(2), 3).AsNumber(), 1);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GridTest, ARefusedEditShowsTheCheckAndReverts) {
  struct Case {
    int column;
    QString text;
    std::string message;
  };
  // Three refusals: a name the page's check rejects, a price that is no number, and code 20, which
  // row 1 already holds. Only the first message is compared word for word.
  for (const Case& c : {Case{cName, "bad", "Name is bad"}, Case{cPrice, "abc", ""}, Case{cCode, "20", ""}}) {
    SCOPED_TRACE(c.text.toStdString());
    boxes.shown.clear();
    const QString before = Cell(0, c.column);
    EXPECT_FALSE(model->setData(model->index(0, c.column), c.text, Qt::EditRole));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Kind, mkError);
    if (!c.message.empty()) {
      EXPECT_EQ(boxes.shown[0].Text, c.message);
    }
    // Each refusal leaves the cell as before and the table back in browse.
    EXPECT_EQ(Cell(0, c.column), before);
    EXPECT_EQ(frame->MemTable.State(), TableState::Browse);
  }
  // Refused edits leave nothing to undo.
  EXPECT_FALSE(model->CanUndo());
}

// Rows stay ordered by Code: changing 10 to 35 puts that row after 30 and before 40, at row 2.
TEST_F(GridTest, AKeyChangeMovesTheRowAndTheCursorFollows) {
  grid->setCurrentIndex(model->index(0, cName));
  ASSERT_TRUE(model->setData(model->index(0, cCode), "35", Qt::EditRole));
  EXPECT_EQ(Cell(2, cCode), "35");
  EXPECT_EQ(Cell(2, cName), "Item 10");
  // The cursor follows its record to row 2 and stays in the Name column.
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->currentIndex().column(), cName);
}

TEST_F(GridTest, OneValuePastesIntoEverySelectedCellAndUndoesAsOneStep) {
  auto* selection = grid->selectionModel();
  // The current cell is set with NoUpdate so the selection is built only by the select calls that
  // follow.
  selection->setCurrentIndex(model->index(0, cPrice), QItemSelectionModel::NoUpdate);
  selection->select(QItemSelection(model->index(0, cPrice), model->index(2, cPrice)),
                    QItemSelectionModel::ClearAndSelect);
  selection->select(model->index(0, cTotal), QItemSelectionModel::Select);  // read-only: skipped
  // One clipboard value with no tab or newline fills each selected editable cell.
  QApplication::clipboard()->setText("7.5");
  grid->PasteCells();
  for (int row : {0, 1, 2}) EXPECT_EQ(Cell(row, cPrice), "7.50");
  // Row 3 is outside the selection and keeps its price.
  EXPECT_EQ(Cell(3, cPrice), "40.00");
  EXPECT_EQ(Cell(0, cTotal), "");

  // The whole paste is one undo step: a single Undo restores all three prices.
  ASSERT_TRUE(model->Undo());
  EXPECT_EQ(Cell(0, cPrice), "10.00");
  EXPECT_EQ(Cell(1, cPrice), "20.00");
  EXPECT_EQ(Cell(2, cPrice), "30.00");
  EXPECT_FALSE(model->CanUndo());
}

TEST_F(GridTest, ABlockPastesFromTheCurrentCellAndStopsAtARefusedRow) {
  grid->setCurrentIndex(model->index(1, cName));
  grid->selectionModel()->select(model->index(1, cName), QItemSelectionModel::ClearAndSelect);
  // Two columns by three lines, placed from the current cell (row 1, Name) to the right and
  // downward.
  QApplication::clipboard()->setText("Tea\t3\nbad\t4\nCake\t5\n");
  grid->PasteCells();
  EXPECT_EQ(Cell(1, cName), "Tea");
  EXPECT_EQ(Cell(1, cPrice), "3.00");
  EXPECT_EQ(Cell(2, cName), "Item 30");  // refused, reverted
  EXPECT_EQ(Cell(3, cName), "Item 40");  // not reached
  // Only one error is shown, because the paste stops at the first refused row.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "Name is bad");

  // Copy gives back what is shown, tab and line separated.
  grid->selectionModel()->select(QItemSelection(model->index(0, cCode), model->index(1, cName)),
                                 QItemSelectionModel::ClearAndSelect);
  grid->CopyCells();
  // Copy gives the cells as shown, tabs between columns and newlines between rows, with no
  // trailing newline; row 1's Name is the pasted "Tea".
  EXPECT_EQ(QApplication::clipboard()->text(), "10\tItem 10\n20\tTea");
}

// Three edits are undone newest first: the row 3 price, then B back to A, then A back to the
// original name.
TEST_F(GridTest, UndoRestoresCellEditsNewestFirst) {
  ASSERT_TRUE(model->setData(model->index(0, cName), "A", Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(0, cName), "B", Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(3, cPrice), "1", Qt::EditRole));
  grid->setCurrentIndex(model->index(0, 0));
  grid->UndoEdit();
  EXPECT_EQ(Cell(3, cPrice), "40.00");
  grid->UndoEdit();
  EXPECT_EQ(Cell(0, cName), "A");
  grid->UndoEdit();
  EXPECT_EQ(Cell(0, cName), "Item 10");
  EXPECT_FALSE(model->CanUndo());
}

TEST_F(GridTest, SelectedRowsReachTheTable) {
  auto* selection = grid->selectionModel();
  // Covers columns 0 to 4, so the whole row is selected.
  const auto rowRange = [&](int row) { return QItemSelection(model->index(row, 0), model->index(row, 4)); };
  selection->select(rowRange(1), QItemSelectionModel::ClearAndSelect);
  selection->select(rowRange(3), QItemSelectionModel::Select);
  const MemTable& t = frame->MemTable;
  // Whole-row selections reach the table as bookmarks in row order.
  EXPECT_EQ(t.SelectedRows(), (std::vector<Bookmark>{t.BookmarkAt(1), t.BookmarkAt(3)}));
  // The fake frame counts the selected rows this action sees.
  view->RunAction("clear-selected");
  EXPECT_EQ(frame->seenSelected, 2u);
  // After the action the grid shows the table's selection again.
  EXPECT_TRUE(selection->isRowSelected(3, {}));

  // A plain click on one cell is only the cursor.
  selection->select(model->index(2, 1), QItemSelectionModel::ClearAndSelect);
  // A single cell selection leaves the table with no selected rows.
  EXPECT_EQ(t.SelectedCount(), 0u);
}

TEST_F(GridTest, ADetachedGridShowsNothingAndComesBackWithItsSelection) {
  grid->selectionModel()->select(QItemSelection(model->index(2, 0), model->index(2, 4)),
                                 QItemSelectionModel::ClearAndSelect);
  // Detaching empties the model while the table keeps its selected row.
  view->Detach();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(frame->MemTable.SelectedCount(), 1u);  // the reset did not clear the table's selection
  // No Mutate is needed while the view is detached; Attach rebuilds from the table, so the grid
  // shows five rows and the row 2 selection again.
  AddRow(50, "Added by a worker", 0);
  view->Attach();
  EXPECT_EQ(model->rowCount(), 5);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, {}));
}

TEST_F(GridTest, ActionsAppearWhereThePagePlacesThem) {
  QAction* read = view->ActionOf("read");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->toolTip(), "Read all rows from the ECR");
  EXPECT_EQ(view->ActionOf("make-read-file")->toolTip(), "Make read file");  // caption as hint
  // The same action sits in the ECR menu and in the first toolbar.
  EXPECT_TRUE(view->mpmECR->actions().contains(read));
  EXPECT_TRUE(view->ToolBar1->actions().contains(read));
  EXPECT_TRUE(view->tBarFTP->actions().contains(view->ActionOf("make-read-file")));
  EXPECT_TRUE(view->PopupMenu()->actions().contains(view->ActionOf("clear-selected")));
  // Triggering calls into the fake frame, which counts the read.
  read->trigger();
  EXPECT_EQ(frame->reads, 1);
  // This action's message comes back through the message box recorder.
  view->ActionOf("make-read-file")->trigger();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "no file today");
}

TEST_F(GridTest, AnInsertedRowShowsLastUntilPosted) {
  const int header = grid->verticalHeader()->count();
  // Append inside Mutate shows the inserted row last, at row 4, and adds one header section.
  model->Mutate([&] { frame->MemTable.Append(); });
  EXPECT_EQ(model->rowCount(), 5);
  EXPECT_EQ(grid->verticalHeader()->count(), header + 1);
  EXPECT_EQ(Cell(4, cName), "New");  // the page's default
  // Setting a cell on an inserted row does not post it; the table stays in Insert.
  ASSERT_TRUE(model->setData(model->index(4, cCode), "15", Qt::EditRole));
  EXPECT_EQ(frame->MemTable.State(), TableState::Insert);
  model->Mutate([&] { frame->MemTable.Post(); });
  // Once posted, code 15 sorts between 10 and 20 into row 1, and the header is back to five
  // sections.
  EXPECT_EQ(Cell(1, cCode), "15");
  EXPECT_EQ(grid->verticalHeader()->count(), 5);
}

TEST(GridLargeTable, HundredThousandRowsAreAPlainFixedHeightList) {
  EnsureApplication();
  QueuedGuiHost host;
  FakeFrame frame(host);
  MemTable& t = frame.MemTable;
  // Codes 1 to 100000, so code n sits at row n - 1.
  for (int code = 1; code <= 100000; ++code) {
    t.Append();
    t.SetInteger("Code", code);
    t.Post();
  }
  TFrameView view(frame);
  // The view gets a size before scrolling and searching.
  view.resize(700, 400);
  EXPECT_EQ(view.Model()->rowCount(), 100000);
  // Rows have a fixed height, so their sizes need not be measured one by one.
  EXPECT_EQ(view.Grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  view.Grid()->scrollToBottom();
  EXPECT_TRUE(view.Grid()->FindText("99999"));
  // FindText moves the cursor to the match: "99999" is code 99999 at row 99998.
  EXPECT_EQ(view.Grid()->currentIndex().row(), 99998);
}

}  // namespace
}  // namespace till::test

namespace till::test {
namespace {

TEST_F(GridTest, MarkedCellsStayOnTheirRowsWhenRowsMoveAndClearWhenEmptied) {
  MemTable& t = frame->MemTable;
  // The mark is kept as a bookmark and field index, not as a row number.
  const int name = t.FindField("Name");
  ASSERT_TRUE(t.Locate("Code", FieldValue::Number(20)));
  // After Locate finds code 20, BookmarkAt(1) is that same record.
  model->SetMarkedCells({{t.BookmarkAt(1), {name}}});
  // A marked cell is one whose BackgroundRole gives a valid value.
  auto marked = [&](int row, int column) {
    return model->data(model->index(row, column), Qt::BackgroundRole).isValid();
  };
  EXPECT_TRUE(marked(1, cName));
  EXPECT_FALSE(marked(1, cPrice));
  EXPECT_FALSE(marked(0, cName));
  // A row sorted in before it: the mark moves down with its row.
  model->Mutate([&] { AddRow(15, "Item 15", 1); });
  EXPECT_EQ(Cell(2, cCode), "20");
  EXPECT_TRUE(marked(2, cName));
  EXPECT_FALSE(marked(1, cName));
  // An empty set clears every mark.
  model->SetMarkedCells({});
  EXPECT_FALSE(marked(2, cName));
}

}  // namespace
}  // namespace till::test
