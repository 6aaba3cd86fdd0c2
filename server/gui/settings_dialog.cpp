/*
 * Edits the hub's settings on five tabs over a THubSettingsDialog logic object built from the hub
 * and the serial ports found when the dialog opens. ShowValues copies the logic's values into the
 * controls once, from the constructor. On OK, TakeControls copies them back and the logic's Ok
 * decides whether the dialog may close, with its message translated by MessageText. Cancel closes
 * without taking the controls into the logic.
 */
#include "server/gui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/code_tables.h"
#include "server/gui/hub_dialogs.h"
#include "server/gui/hub_texts.h"
#include "server/gui/settings_dialog_ports.h"
#include "server/shell/serial_port_list.h"

namespace till::hub::gui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TfmSettings::TfmSettings(THub& hub, QWidget* parent)
    : QDialog(parent), logic_(std::make_unique<THubSettingsDialog>(hub, ListSerialPorts())) {
  setObjectName("fmSettings");
  setWindowTitle(tr("Settings"));

  pcSettings = new QTabWidget(this);
  pcSettings->setObjectName("pcSettings");

  frPorts = new TfrmPorts(pcSettings);
  pcSettings->addTab(frPorts, tr("Server Ports"));

  auto* offsetPage = new QWidget(pcSettings);
  eOffset = new QLineEdit(offsetPage);
  eOffset->setObjectName("eOffset");
  auto* offsetForm = new QFormLayout(offsetPage);
  offsetForm->addRow(tr("Offset:"), eOffset);
  pcSettings->addTab(offsetPage, tr("Offset"));

  auto* modePage = new QWidget(pcSettings);
  chkOldFPMode = new QCheckBox(tr("Old fiscal print mode"), modePage);
  chkOldFPMode->setObjectName("chkOldFPMode");
  auto* modeLayout = new QVBoxLayout(modePage);
  modeLayout->addWidget(chkOldFPMode);
  modeLayout->addStretch();
  pcSettings->addTab(modePage, tr("Mode"));

  auto* tablePage = new QWidget(pcSettings);
  lblCurrentTable = new QLabel(tablePage);
  lblCurrentTable->setObjectName("lblCurrentTable");
  auto* available = new QGroupBox(tr(" Available code tables "), tablePage);
  lbCodeTables = new QListWidget(available);
  lbCodeTables->setObjectName("lbCodeTables");
  auto* availableLayout = new QVBoxLayout(available);
  availableLayout->addWidget(lbCodeTables);
  auto* tableLayout = new QVBoxLayout(tablePage);
  tableLayout->addWidget(lblCurrentTable);
  tableLayout->addWidget(available);
  pcSettings->addTab(tablePage, tr("Code Table"));

  auto* priorityPage = new QWidget(pcSettings);
  rbRealtime = new QRadioButton(tr("Realtime"), priorityPage);
  rbRealtime->setObjectName("rbRealtime");
  rbHigh = new QRadioButton(tr("High"), priorityPage);
  rbHigh->setObjectName("rbHigh");
  rbNormal = new QRadioButton(tr("Normal"), priorityPage);
  rbNormal->setObjectName("rbNormal");
  rbIdle = new QRadioButton(tr("Idle"), priorityPage);
  rbIdle->setObjectName("rbIdle");
  auto* priorityLayout = new QVBoxLayout(priorityPage);
  for (QRadioButton* rb : {rbRealtime, rbHigh, rbNormal, rbIdle}) priorityLayout->addWidget(rb);
  priorityLayout->addStretch();
  pcSettings->addTab(priorityPage, tr("Priority"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  ok->setDefault(true);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmSettings::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfmSettings::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcSettings);
  layout->addWidget(buttons);

  setMinimumWidth(620);
  // ShowValues appends items to the combos and the list, so it may run only once; a second call
  // would duplicate them.
  ShowValues();
}

TfmSettings::~TfmSettings() = default;

void TfmSettings::ShowValues() {
  const TSettingsValues& v = logic_->Values();
  for (const std::string& port : v.Ports) frPorts->cbComPort->addItem(Q(port));
  // An index of -1 leaves the combo with no port selected.
  frPorts->cbComPort->setCurrentIndex(v.PortIndex);
  for (const std::string& speed : TSettingsDialogLogic::SpeedItems()) {
    frPorts->cbSpeed->addItem(Q(speed));
  }
  frPorts->cbSpeed->setCurrentIndex(v.SpeedIndex);
  frPorts->eIpPort->setText(Q(v.IpPort));
  eOffset->setText(Q(v.Offset));
  chkOldFPMode->setChecked(v.OldFPMode);
  lblCurrentTable->setText(tr("Current code table: %1").arg(CodeTableCaption(CodeTableName(v.CodeTable))));
  for (const std::string& name : TSettingsDialogLogic::CodeTableItems()) {
    lbCodeTables->addItem(CodeTableCaption(name));
  }
  // Code tables are numbered from 1 and rows from 0: table 3 is row 2, and table 0 gives row -1,
  // which means no selection.
  lbCodeTables->setCurrentRow(v.CodeTable - 1);
  // A priority other than these four leaves every button unchecked, and TakeControls then reads
  // that as High.
  switch (v.Priority) {
    case pcRealtime: rbRealtime->setChecked(true); break;
    case pcHigh: rbHigh->setChecked(true); break;
    case pcNormal: rbNormal->setChecked(true); break;
    case pcIdle: rbIdle->setChecked(true); break;
  }
}

void TfmSettings::TakeControls() {
  TSettingsValues& v = logic_->Values();
  v.OldFPMode = chkOldFPMode->isChecked();
  // The whole item list goes back with PortIndex, so the index always refers to the same list the
  // logic receives.
  v.Ports.clear();
  for (int i = 0; i < frPorts->cbComPort->count(); ++i) {
    v.Ports.push_back(frPorts->cbComPort->itemText(i).toStdString());
  }
  v.PortIndex = frPorts->cbComPort->currentIndex();
  v.SpeedIndex = frPorts->cbSpeed->currentIndex();
  v.IpPort = frPorts->eIpPort->text().trimmed().toStdString();
  v.Offset = eOffset->text().trimmed().toStdString();
  // With no row selected the previous code table is kept instead of writing 0.
  if (lbCodeTables->currentRow() >= 0) v.CodeTable = lbCodeTables->currentRow() + 1;
  // Only Realtime, Normal and Idle are tested. Anything else, including no checked button, maps to
  // High.
  v.Priority = rbRealtime->isChecked() ? pcRealtime
               : rbNormal->isChecked() ? pcNormal
               : rbIdle->isChecked()   ? pcIdle
                                       : pcHigh;
}

// The logic's messages in the interface language.
QString TfmSettings::MessageText(const std::string& message) const {
  // The logic reports in English. The two messages with variable parts are matched by pattern and
  // rebuilt through tr, keeping their values. For example, "'abc' is not a valid integer value"
  // becomes the translated text with %1 = abc. The three fixed texts are translated whole, and any
  // other message passes through unchanged.
  const QString text = Q(message);
  static const QRegularExpression notInteger("^'(.*)' is not a valid integer value$");
  static const QRegularExpression longName("^Port name (.*) is longer than (\\d+) characters!$");
  if (const auto m = notInteger.match(text); m.hasMatch()) {
    return tr("'%1' is not a valid integer value").arg(m.captured(1));
  }
  if (const auto m = longName.match(text); m.hasMatch()) {
    return tr("Port name %1 is longer than %2 characters!").arg(m.captured(1), m.captured(2));
  }
  if (text == "No serial port selected!") return tr("No serial port selected!");
  if (text == "No speed selected!") return tr("No speed selected!");
  if (text == "IP Port must be between 1 and 65535!") {
    return tr("IP Port must be between 1 and 65535!");
  }
  return text;
}

void TfmSettings::accept() {
  // TakeControls must run before Ok, because Ok judges the values held by the logic, not the
  // controls. On failure the dialog stays open with the user's entries as typed.
  TakeControls();
  const TSettingsOkResult result = logic_->Ok();
  if (!result.Ok) {
    ShowWarning(this, MessageText(result.Message));
    return;
  }
  QDialog::accept();
}

}  // namespace till::hub::gui
