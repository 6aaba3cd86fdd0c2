/*
 * Runs the "Test line" dialog over a TTestEngine. The constructor copies the port name, device
 * path and speed from the hub once, under TableLock, so a dialog that is already open does not see
 * later setting changes. StartTest builds a new TSimpleComObject and TTestEngine for the entered
 * ECR number, and StopTest destroys them. A non-null engine_ is the testing state that every
 * method checks. While testing, timer_ calls Tick every kRefreshMs to copy the counters into the
 * labels and to notice a test thread that has ended.
 */
#include "server/gui/test_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "server/gui/hub_dialogs.h"
#include "server/gui/hub_texts.h"
#include "server/line/search_options.h"
#include "server/line/short_block_check.h"
#include "server/shell/hub.h"

namespace till::hub::gui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Each counter starts at "0", right-aligned, with a minimum width so that growing numbers keep the
// layout steady.
QLabel* Counter(QWidget* parent, const char* name) {
  auto* label = new QLabel("0", parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(80);
  return label;
}

}  // namespace

TfmTest::TfmTest(THub& hub, QWidget* parent) : QDialog(parent) {
  {
    // The lock is held only for the three reads and is released before any widget is built.
    std::lock_guard guard(hub.State().TableLock);
    portName_ = hub.Settings().PortName.Get();
    devicePath_ = hub.LineDevice();
    speed_ = hub.Settings().Speed;
  }
  setObjectName("fmTest");
  setWindowTitle(tr("Test line"));

  eEcrNo = new QLineEdit(kDefaultFromEcr, this);
  eEcrNo->setObjectName("eEcrNo");
  lblPort = new QLabel(tr("port: %1  speed: %2").arg(Q(devicePath_)).arg(speed_), this);
  lblPort->setObjectName("lblPort");
  lblPort->setToolTip(Q(devicePath_));
  lblSended = Counter(this, "lblSended");
  lblReceived = Counter(this, "lblReceived");
  lblCrcErrors = Counter(this, "lblCrcErrors");
  lblByteTimeouts = Counter(this, "lblByteTimeouts");
  lblTimeouts = Counter(this, "lblTimeouts");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("ECR logical number:"), this), 0, 0);
  grid->addWidget(eEcrNo, 0, 1);
  grid->addWidget(lblPort, 1, 0, 1, 2);
  // Rows 0 and 1 hold the ECR field and the port line, so the counters start at row 2.
  int row = 2;
  for (auto [caption, label] : {std::pair{tr("Sended blocks:"), lblSended},
                                {tr("Received blocks:"), lblReceived},
                                {tr("CRC errors:"), lblCrcErrors},
                                {tr("Byte timeout errors:"), lblByteTimeouts},
                                {tr("Timeout errors:"), lblTimeouts}}) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(label, row, 1);
    ++row;
  }

  btnStart = new QPushButton(tr("&Start test"), this);
  btnStart->setObjectName("btnStart");
  btnStop = new QPushButton(tr("&Stop test"), this);
  btnStop->setObjectName("btnStop");
  btnStop->setEnabled(false);
  btnClose = new QPushButton(tr("&Close"), this);
  btnClose->setObjectName("btnClose");
  connect(btnStart, &QPushButton::clicked, this, [this] { StartTest(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { StopTest(); });
  // reject ends in done, so Close, like Escape, stops a running test first.
  connect(btnClose, &QPushButton::clicked, this, &TfmTest::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addStretch();
  buttons->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

TfmTest::~TfmTest() {
  // Stops the thread while link_ still exists.
  if (engine_) engine_->Stop();
}

bool TfmTest::StartTest() {
  // A second start while a test runs is refused.
  if (engine_) return false;
  const std::optional<int> ecrNo = EcrNumberFromText(eEcrNo->text().trimmed().toStdString());
  if (!ecrNo) {
    ShowWarning(this, tr("Please, enter valid value for \"ECR\" !"));
    eEcrNo->setFocus();
    return false;
  }
  // link_ owns the link; the engine gets only a raw pointer to it.
  link_ = std::make_unique<TSimpleComObject>();
  link_->PortName = portName_;
  link_->DevicePath = devicePath_;
  link_->OnCheckBlock = ShortBlockCheck();
  link_->SetSpeed(speed_);
  engine_ = std::make_unique<TTestEngine>(*ecrNo, link_.get());
  // The controls are disabled before Start, so the number cannot change under a running test.
  eEcrNo->setEnabled(false);
  btnStart->setEnabled(false);
  btnStop->setEnabled(true);
  engine_->Start();
  timer_->start();
  return true;
}

void TfmTest::StopTest() {
  if (!engine_) return;
  timer_->stop();
  // Stops the engine first, so the counters and the error read next are final. The error is copied
  // before engine_ is reset, and engine_ is reset before link_.
  engine_->Stop();
  ShowCounters();
  const std::string error = engine_->Error();
  engine_.reset();
  link_.reset();
  eEcrNo->setEnabled(true);
  btnStart->setEnabled(true);
  btnStop->setEnabled(false);
  // The warning comes last, after the controls have been given back.
  if (!error.empty()) ShowWarning(this, HubErrorText(error));
}

void TfmTest::done(int result) {
  StopTest();
  QDialog::done(result);
}

void TfmTest::ShowCounters() {
  const TTestCounters c = engine_->Counters();
  lblSended->setText(QString::number(c.SentBlocks));
  lblReceived->setText(QString::number(c.ReceivedBlocks));
  lblCrcErrors->setText(QString::number(c.CrcErrors));
  lblByteTimeouts->setText(QString::number(c.ByteTimeOuts));
  lblTimeouts->setText(QString::number(c.TimeOuts));
}

void TfmTest::Tick() {
  if (!engine_) return;
  ShowCounters();
  // A thread that ended by itself (the port failed to open) gives the controls back.
  if (!engine_->Running()) StopTest();
}

}  // namespace till::hub::gui
