#pragma once
// TfrmCMDFile: the contents list of a command file, the name of the saved file in red, and
// "Move Up" / "Move Down".
#include <QWidget>
#include <string>
#include <vector>

#include "tool/offline/t_file_path.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace till::prog {

class TfrmCMDFile : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmCMDFile(QWidget* parent = nullptr);

  // The entries' captions, the selected row (-1 none) and the name label's text.
  void ShowEntries(const std::vector<TFilePath>& entries, int selected, const std::string& nameLabel);
  int SelectedRow() const;

  QLabel* lblCaption = nullptr;
  QListWidget* lbContents = nullptr;
  QLabel* lblName = nullptr;
  QPushButton* btnMoveUp = nullptr;
  QPushButton* btnMoveDown = nullptr;

 signals:
  void SelectionChanged(int row);
};

}  // namespace till::prog
