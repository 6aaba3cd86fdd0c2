#pragma once
// TfmEcrSrvStatus: the status window. It draws what the status monitor holds; the server
// refreshes the monitor once a second under TableLock, and the window redraws once a second
// while it is shown.
#include <QWidget>

#include <map>

class QLabel;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace till::hub {
class TStatusMonitor;
struct TStatusLine;
}  // namespace till::hub

namespace till::hub::gui {

class TIndicator;

class TfmEcrSrvStatus : public QWidget {
  Q_OBJECT

 public:
  TfmEcrSrvStatus(TStatusMonitor& monitor, const QString& title, QWidget* parent = nullptr);

  QTabWidget* pcPages = nullptr;
  QLabel* lblSerialPort = nullptr;
  QLabel* lblSpeed = nullptr;
  QLabel* lblIPPort = nullptr;
  QLabel* lblLanguage = nullptr;
  QLabel* lblPriority = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lblSettingsFile = nullptr;  // shown only while the settings file cannot be saved
  QTableWidget* sgECRs = nullptr;
  QTimer* tmrDisplay = nullptr;
  bool IndicatorGreen() const;
  // A line as shown: its caption and value columns joined by a tab.
  QString LineShown(const QLabel* label) const;

  // Draws the monitor's current content.
  void UpdateView();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SetLine(QLabel* label, const TStatusLine& line);

  TStatusMonitor& monitor_;
  TIndicator* indicator_ = nullptr;
  std::map<const QLabel*, QLabel*> captions_;  // value label -> its caption
};

}  // namespace till::hub::gui
