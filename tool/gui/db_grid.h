#pragma once
// The page's grid: a QTableView that scrolls 100 000 rows smoothly (uniform row heights, no
// fitting to contents), copies, pastes and undoes through the table model, moves on Enter like
// Tab, fits a column on a double click on its title, and finds a text (Ctrl+F, F3 again).
#include <QTableView>

namespace till::prog {

class TMemTableModel;

class TDbGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TDbGrid(QWidget* parent = nullptr);
  void SetTableModel(TMemTableModel* model);
  TMemTableModel* TableModel() const { return model_; }

  void CopyCells();
  void PasteCells();
  void UndoEdit();
  // Asks for a text and finds it; FindNext repeats the last search.
  void Find();
  void FindNext();
  // From the cell after the current one on, row by row, wrapping around; case is ignored.
  bool FindText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TMemTableModel* model_ = nullptr;
  QString lastFind_;
};

}  // namespace till::prog
