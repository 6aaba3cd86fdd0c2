#pragma once
// "Choose Ecr Model": the models in registry order. OK on another model asks before the pages
// are rebuilt; OK on the current model changes nothing.
#include <QDialog>
#include <functional>
#include <string>

#include "tool/shell/main_logic.h"

class QListWidget;

namespace till::prog {

class TfmChooseEcrModel : public QDialog {
  Q_OBJECT

 public:
  explicit TfmChooseEcrModel(QWidget* parent = nullptr);
  // index: the 1-based model, updated when the user chose another one and confirmed.
  bool Execute(int& index);
  // Fills the list with the current model selected, for a caller that runs the dialog itself.
  void Prepare(int index);
  // OK (or a double click): Cancel for the current model, else the question decides.
  void Confirm();
  int Chosen() const;

  QListWidget* lbModels = nullptr;
  // The confirmation text for a switch to the model chosen.
  std::function<std::string(int)> Question = [](int) {
    return std::string(TfmMainLogic::kModelSwitchQuestion);
  };

 private:
  int current_ = 1;
};

}  // namespace till::prog
