#pragma once
// One FTP connection of a dialog, worked off the GUI thread: each job runs in its own thread
// while the GUI keeps serving events; the client's status texts and progress arrive as queued
// signals. Cancel stops the running transfer and drops the connection.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <string>

#include "tool/offline/ftp_client.h"

class QEventLoop;

namespace till::prog {

class TFtpSession : public QObject {
  Q_OBJECT

 public:
  struct Outcome {
    bool Ok = false;
    bool Cancelled = false;
    std::string Error;  // the client's text when the job failed
  };

  explicit TFtpSession(QObject* parent = nullptr);
  ~TFtpSession() override;

  // Only between jobs (the worker thread owns it while one runs).
  TFtpClient& Client() { return client_; }
  bool IsConnected() const { return client_.Connected(); }
  bool Busy() const { return busy_; }

  // Runs the job in a worker thread and returns when it has ended, serving the GUI's events
  // meanwhile. A second job while one runs is refused.
  Outcome Run(const std::function<void(TFtpClient&)>& job);
  void Cancel();
  // Drops the connection (no job may run).
  void Disconnect();

 signals:
  void Status(const QString& text);
  void WorkBegin(qint64 total);
  void Work(qint64 count);
  void Connected();
  void Disconnected();
  void BusyChanged(bool busy);

 private:
  TFtpClient client_;
  bool busy_ = false;
  std::atomic<bool> cancelled_{false};
  int generation_ = 0;
  QEventLoop* loop_ = nullptr;
};

}  // namespace till::prog
