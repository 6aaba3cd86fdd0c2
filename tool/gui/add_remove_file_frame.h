#pragma once
// TfrmAddRemoveFile: one file list of the create dialog: "Add..." (Insert), "Remove" (Delete),
// the full path as the hint of an entry.
#include <QWidget>
#include <vector>

#include "tool/offline/create_cmd_file_logic.h"

class QListWidget;
class QPushButton;

namespace till::prog {

class TfrmAddRemoveFile : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmAddRemoveFile(QWidget* parent = nullptr);
  void ShowFiles(const std::vector<TFiles>& files);
  int SelectedRow() const;

  QListWidget* lbFiles = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;

 signals:
  void AddClicked();
  void RemoveClicked(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace till::prog
