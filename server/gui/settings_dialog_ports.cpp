/*
 * Builds the "Server Ports" page as two titled groups stacked at the top of a vertical layout: the
 * serial port and speed combo boxes in one, the IP port line edit in the other. The constructor
 * only creates and arranges the widgets; it puts no items or text in them.
 */
#include "server/gui/settings_dialog_ports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace till::hub::gui {

TfrmPorts::TfrmPorts(QWidget* parent) : QWidget(parent) {
  auto* com = new QGroupBox(tr(" COM Settings "), this);
  cbComPort = new QComboBox(com);
  cbComPort->setObjectName("cbComPort");
  // Room for 24 characters keeps the combo box wide enough for a long port name.
  cbComPort->setMinimumContentsLength(24);
  cbSpeed = new QComboBox(com);
  cbSpeed->setObjectName("cbSpeed");
  auto* comForm = new QFormLayout(com);
  comForm->addRow(tr("ComPort:"), cbComPort);
  comForm->addRow(tr("Speed:"), cbSpeed);

  auto* socket = new QGroupBox(tr(" Socket Settings "), this);
  eIpPort = new QLineEdit(socket);
  eIpPort->setObjectName("eIpPort");
  auto* socketForm = new QFormLayout(socket);
  socketForm->addRow(tr("IP Port:"), eIpPort);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(com);
  layout->addWidget(socket);
  // The stretch takes the spare height, so both groups stay at the top of the page.
  layout->addStretch();
}

}  // namespace till::hub::gui
