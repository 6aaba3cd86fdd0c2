#pragma once
// The "Settings" dialog: a thin view over THubSettingsDialog, which holds the checks and the
// order in which OK takes the values.
#include <QDialog>
#include <memory>

#include "server/dialogs/hub_settings_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace till::hub::gui {

class TfrmPorts;

class TfmSettings : public QDialog {
  Q_OBJECT

 public:
  TfmSettings(THub& hub, QWidget* parent = nullptr);
  ~TfmSettings() override;

  // OK: takes the values; an error is shown and the dialog stays open with what was taken
  // before it kept.
  void accept() override;

  QTabWidget* pcSettings;
  TfrmPorts* frPorts;
  QLineEdit* eOffset;
  QCheckBox* chkOldFPMode;
  QLabel* lblCurrentTable;
  QListWidget* lbCodeTables;
  QRadioButton* rbRealtime;
  QRadioButton* rbHigh;
  QRadioButton* rbNormal;
  QRadioButton* rbIdle;

 private:
  void ShowValues();
  void TakeControls();
  QString MessageText(const std::string& message) const;

  std::unique_ptr<THubSettingsDialog> logic_;
};

}  // namespace till::hub::gui
