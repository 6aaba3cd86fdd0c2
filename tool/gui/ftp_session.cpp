#include "tool/gui/ftp_session.h"

#include <QEventLoop>
#include <exception>
#include <thread>

namespace till::prog {

TFtpSession::TFtpSession(QObject* parent) : QObject(parent) {
  // Emitted in the worker thread; the receivers live in the GUI thread, so they are queued.
  client_.SetEvents({[this](const std::string& text) { emit Status(QString::fromStdString(text)); },
                     [this](int64_t total) { emit WorkBegin(total); },
                     [this](int64_t count) { emit Work(count); }, [this] { emit Connected(); },
                     [this] { emit Disconnected(); }});
}

TFtpSession::~TFtpSession() {
  // Run never returns with its thread alive, so nothing runs here; the connection just closes.
  client_.SetEvents({});
}

TFtpSession::Outcome TFtpSession::Run(const std::function<void(TFtpClient&)>& job) {
  Outcome outcome;
  if (busy_) {
    outcome.Error = "An FTP transfer is running";
    return outcome;
  }
  busy_ = true;
  cancelled_ = false;
  client_.Aborted = false;
  emit BusyChanged(true);
  const int generation = ++generation_;
  std::string error;
  bool failed = false;
  QEventLoop loop;
  loop_ = &loop;
  std::thread worker([&, generation] {
    try {
      job(client_);
    } catch (const std::exception& e) {
      error = e.what();
      failed = true;
    }
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == generation_ && loop_) loop_->quit();
        },
        Qt::QueuedConnection);
  });
  // Always entered: the quit call is queued behind the client's last signals, so they are
  // all delivered before the caller looks at the outcome.
  loop.exec();
  worker.join();
  loop_ = nullptr;
  if (cancelled_) {
    outcome.Cancelled = true;
    client_.Aborted = false;
    client_.Disconnect();  // a cut transfer leaves the control connection in no known state
    emit Status("Cancelled");
  } else if (failed) {
    outcome.Error = error;
  } else {
    outcome.Ok = true;
  }
  busy_ = false;
  emit BusyChanged(false);
  return outcome;
}

void TFtpSession::Cancel() {
  if (!busy_) return;
  cancelled_ = true;
  client_.Aborted = true;
}

void TFtpSession::Disconnect() {
  if (!busy_) client_.Disconnect();
}

}  // namespace till::prog
