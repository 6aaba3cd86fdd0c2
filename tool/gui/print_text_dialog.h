#pragma once
// "Editing the text to be printed by the ECR": a fixed-pitch memo no wider than the model
// prints, saved as a file of "P" lines that joins the additional files.
#include <QDialog>
#include <optional>
#include <string>

#include "tool/gui/offline_setup.h"
#include "tool/offline/print_text_logic.h"

class QPlainTextEdit;
class QPushButton;

namespace till::prog {

class TfmPrintText : public QDialog {
  Q_OBJECT

 public:
  TfmPrintText(int lineWidth, TOfflinePickers pickers, QWidget* parent = nullptr);

  // "Save": asks for a name until it is not refused, writes the file, ends the dialog.
  void SaveText();
  // The file written by "Save"; none after "Cancel".
  const std::optional<std::string>& SavedPath() const { return savedPath_; }

  QPlainTextEdit* mText = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TfmPrintTextLogic logic_;
  TOfflinePickers pickers_;
  std::optional<std::string> savedPath_;
};

}  // namespace till::prog
