#include "tool/gui/small_progress_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include "tool/gui/tillprog_translation.h"

namespace till::prog {
namespace {

// The worker's "close now" (the window message WM_USER + 1 of the original design).
const QEvent::Type kProgressClose = QEvent::Type(QEvent::User + 1);
// A status call is waiting in the queue.
const QEvent::Type kServeCall = QEvent::Type(QEvent::User + 2);

}  // namespace

TSmallProgressForm::TSmallProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(TrText("Progress"));
  setModal(true);
  auto* status = new QLabel(TrText("Status:"), this);
  QFont bold = status->font();
  bold.setBold(true);
  status->setFont(bold);
  eStat = new QLineEdit(this);
  eStat->setReadOnly(true);
  eStat->setMinimumWidth(420);
  // A text to read, not a field to type into: no frame, the window's own background.
  eStat->setFrame(false);
  eStat->setFocusPolicy(Qt::NoFocus);
  QPalette quiet = eStat->palette();
  quiet.setColor(QPalette::Base, quiet.color(QPalette::Window));
  eStat->setPalette(quiet);
  // Busy until the worker counts its rows.
  pbProgress = new QProgressBar(this);
  pbProgress->setRange(0, 0);
  pbProgress->setTextVisible(false);
  lblCount = new QLabel(this);
  lblTime = new QLabel(this);
  lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  btnCancel = new QPushButton(TrText("Cancel"), this);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(status);
  row->addWidget(eStat, 1);
  auto* figures = new QHBoxLayout;
  figures->addWidget(lblCount);
  figures->addStretch();
  figures->addWidget(lblTime);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(pbProgress);
  layout->addLayout(figures);
  layout->addLayout(buttons);
  ShowTimes();
  setFixedSize(sizeHint());

  // The clock goes on while an ECR is slow to answer.
  clock_ = new QTimer(this);
  clock_->setInterval(1000);
  connect(clock_, &QTimer::timeout, this, &TSmallProgressForm::ShowTimes);
}

TSmallProgressForm::~TSmallProgressForm() {
  WaitForWorker();
  UnhookWorker();
}

void TSmallProgressForm::PostClose() { QCoreApplication::postEvent(this, new QEvent(kProgressClose)); }

void TSmallProgressForm::ShowStatus(const std::string& text) {
  const QString shown = TrText(text);
  eStat->setText(shown);
  emit StatusShown(shown);
}

void TSmallProgressForm::ShowProgress(const std::string& text, ProgressCount count) {
  meter_.Update(count, ProgressMeter::Clock::now());
  if (count.Total > 0) {
    const int total = int(std::min<long>(count.Total, INT32_MAX));
    if (pbProgress->maximum() != total) pbProgress->setRange(0, total);
    pbProgress->setValue(int(std::clamp<long>(count.Done - 1, 0, total)));
  }
  lblCount->setText(TrText(CountText(meter_)));
  ShowTimes();
  ShowStatus(text);
}

void TSmallProgressForm::ShowTimes() {
  lblTime->setText(TrText(TimeText(meter_, ProgressMeter::Clock::now())));
}

void TSmallProgressForm::ShowProgress(TSmProgressThread&, const std::string& text, ProgressCount count) {
  callsPosted_.fetch_add(1);
  QCoreApplication::postEvent(this, new QEvent(kServeCall));
  calls_.Call([this, &text, count] {
    ++callsServed_;
    ShowProgress(text, count);
  });
}

void TSmallProgressForm::ShowStatus(TSmProgressThread&, const std::string& text) {
  // Counted before the event is posted, so the dialog thread knows a call is on its way even
  // when the event overtakes the call into the queue.
  callsPosted_.fetch_add(1);
  QCoreApplication::postEvent(this, new QEvent(kServeCall));
  calls_.Call([this, &text] {
    ++callsServed_;
    ShowStatus(text);
  });
}

void TSmallProgressForm::HookWorker() {
  if (!Worker || hooked_) return;
  hooked_ = true;
  ended_ = false;
  oldTerminate_ = Worker->OnTerminate;
  Worker->OnDone = [this](TSmProgressThread&) { PostClose(); };
  Worker->OnProgress = this;
  Worker->OnTerminate = [this] {
    if (oldTerminate_) oldTerminate_();
    ended_ = true;
    calls_.Wake();
  };
}

void TSmallProgressForm::UnhookWorker() {
  if (!hooked_) return;
  hooked_ = false;
  Worker->OnDone = nullptr;
  Worker->OnProgress = nullptr;
  Worker->OnTerminate = oldTerminate_;
}

void TSmallProgressForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  if (parentWidget()) {
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - rect().center());
  }
  if (!Worker) {
    PostClose();
    return;
  }
  meter_ = ProgressMeter(ProgressMeter::Clock::now());
  clock_->start();
  if (!Worker->Started()) {
    HookWorker();
    Worker->Resume();
  }
}

bool TSmallProgressForm::event(QEvent* e) {
  if (e->type() == kProgressClose) {
    accept();
    return true;
  }
  if (e->type() == kServeCall) {
    // The call may already have been served while waiting for the worker.
    if (callsServed_ < callsPosted_.load()) calls_.Serve(std::chrono::seconds(5));
    return true;
  }
  return QDialog::event(e);
}

void TSmallProgressForm::WaitForWorker() {
  if (!Worker || !hooked_) return;
  while (!ended_.load()) calls_.Serve(std::chrono::milliseconds(100));
  Worker->WaitFor();
}

void TSmallProgressForm::done(int result) {
  // Every way of closing lands here; the close is always allowed. A cancelled run shows no
  // error, whatever the cancel made fail.
  if (Worker && hooked_ && !Worker->Finished()) {
    Worker->Cancel();
    WaitForWorker();
    Worker->Error.reset();
  }
  QDialog::done(result);
}

}  // namespace till::prog
