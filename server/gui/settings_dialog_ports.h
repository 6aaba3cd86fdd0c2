#pragma once
// The "Server Ports" page of the settings dialog: the serial port and its speed, and the TCP
// port the clients connect to.
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace till::hub::gui {

class TfrmPorts : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmPorts(QWidget* parent = nullptr);

  QComboBox* cbComPort;
  QComboBox* cbSpeed;
  QLineEdit* eIpPort;
};

}  // namespace till::hub::gui
