#pragma once
// A worker that owns one command session towards the server. Its cancel also shuts the session's
// socket down, so a job blocked in a network call ends at once instead of at the next row.
#include <chrono>
#include <memory>
#include <string>
#include <type_traits>

#include "tool/link/ecr_common_commands.h"
#include "tool/shell/ecr_connection.h"
#include "tool/shell/sm_progress_thread.h"

namespace till::prog {

template <class Base, class Session>
class TEcrSessionThread : public Base {
  static_assert(std::is_base_of_v<TSmProgressThread, Base>);
  static_assert(std::is_base_of_v<TEcrCommonCommands, Session>);

 public:
  TEcrSessionThread() : Commands(std::make_unique<Session>()) {}
  // The job uses Commands: it must have ended before the session goes.
  ~TEcrSessionThread() override { this->StopAndWait(); }

  void Cancel() override {
    // The flag first: a job that sees its network call fail then also sees that it was cancelled.
    Base::Cancel();
    Commands->Cancel();
  }

  // Set by the page before the run; read by the job only.
  EcrConnection Connection;
  std::unique_ptr<Session> Commands;

 protected:
  // Connects and takes the ECR. False when the worker was cancelled meanwhile; the session is
  // closed again then and the job should just return.
  bool OpenEcrSession() {
    Commands->SetCodeTable(Connection.CodeTableIndex);
    Commands->SetGiveUpAfter(std::chrono::seconds(Connection.GiveUpAfterSeconds));
    // Retries of an unanswered command show in the progress view instead of a frozen status.
    Commands->OnRetry = [this](const std::string& status) { this->SetStatus(status); };
    Commands->OpenSession(Connection.ServerIP, Connection.ServerPort, Connection.EcrLogNo,
                          Connection.ServerPassword);
    if (this->Terminated()) {
      Commands->CloseSession();
      return false;
    }
    return true;
  }
};

// Closes the session on every way out of a job.
template <class Session>
class SessionCloser {
 public:
  explicit SessionCloser(Session& session) : session_(session) {}
  ~SessionCloser() { session_.CloseSession(); }
  SessionCloser(const SessionCloser&) = delete;
  SessionCloser& operator=(const SessionCloser&) = delete;

 private:
  Session& session_;
};

}  // namespace till::prog
