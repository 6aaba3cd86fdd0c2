#pragma once
// "Test line": takes one ECR again and again on the server's line at the server's speed and
// shows the counters, over TTestEngine.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "server/line/simple_com_object.h"
#include "server/line/test_engine.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace till::hub {
class THub;
}

namespace till::hub::gui {

class TfmTest : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 300;

  TfmTest(THub& hub, QWidget* parent = nullptr);
  ~TfmTest() override;

  // "&Start test": false when the number fails its check (the message was shown).
  bool StartTest();
  void StopTest();
  bool Testing() const { return engine_ != nullptr; }

  void done(int result) override;  // closing stops the test first

  QLineEdit* eEcrNo;
  QLabel* lblPort;
  QLabel* lblSended;
  QLabel* lblReceived;
  QLabel* lblCrcErrors;
  QLabel* lblByteTimeouts;
  QLabel* lblTimeouts;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QPushButton* btnClose;

 private:
  void ShowCounters();
  void Tick();

  std::string portName_;
  std::string devicePath_;
  uint32_t speed_ = 0;
  // The engine uses the link, so it goes first.
  std::unique_ptr<TSimpleComObject> link_;
  std::unique_ptr<TTestEngine> engine_;
  QTimer* timer_;
};

}  // namespace till::hub::gui
