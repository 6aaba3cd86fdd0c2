#include "server/shell/hub.h"

#include <stdexcept>

#include "common/code_tables.h"
#include "common/log_file.h"
#include "common/version.h"
#include "server/line/acceptance_check.h"
#include "server/line/tty_port.h"
#include "server/shell/admin_prompt.h"

namespace till {

THub::THub(Reactor& reactor, HubPaths paths, Overrides overrides)
    : reactor_(reactor),
      paths_(std::move(paths)),
      overrides_(std::move(overrides)),
      ini_(paths_.Ini()),
      codeStru_(paths_.Settings(), settings_),
      sock_(reactor),
      requests_(state_, poll_, sock_,
                {[this](int k) { return settings_.SetPassword(k).Get(); },
                 [this] { return options_.OldFPMode; }, VersionText()}),
      messages_(state_, requests_, poll_, settings_, [this] { codeStru_.Save(); },
                {[this] { return options_.OldFPMode; }}),
      monitor_(state_, settings_, Title()) {
  WriteLog(Title() + " executed.");
  if (!codeStru_.Valid()) {
    throw std::runtime_error("Cannot use the settings file " + paths_.Settings().string());
  }
  sock_.OnDataIn = [this](uint16_t id, const std::string& data) {
    requests_.HandleClientMessage(id, data);
  };
  sock_.OnDisconnect = [this](uint16_t id) { requests_.ClientGone(id); };
  ReadIni();
  monitor_.ShowStopped(CodeTableName(codeTableIndex_));
  monitorTimer_ = reactor_.AddTimer(1000, 1000, [this] { monitor_.Refresh(); });
}

THub::~THub() {
  if (running_) Stop();
  reactor_.CancelTimer(monitorTimer_);
}

std::string THub::Title() const {
  const std::string version = VersionText();
  return "Tillhub " + version.substr(0, version.rfind('.'));
}

void THub::ReadIni() {
  ini_.Load();
  options_ = ReadHubIni(ini_);
  if (SetPriorityClass(options_.Priority)) monitor_.ShowPriority(options_.Priority);
  const CodeTableChoice choice = CodeTableFromLanguageId(options_.LanguageID);
  codeTableIndex_ = choice.table;
  options_.LanguageID = choice.languageId;
}

bool THub::CheckAdminPassword(const std::string& password) {
  std::lock_guard guard(state_.TableLock);
  // Typed on another instance's command line: UTF-8, stored as the clients send it.
  return !TAdminPrompt::CheckGiven(settings_.AdminPassword.Get(), password, codeTableIndex_.load());
}

void THub::SetOptions(const HubOptions& options) {
  std::lock_guard guard(state_.TableLock);
  options_ = options;
}

void THub::SetPriority(PriorityClass cls) {
  std::lock_guard guard(state_.TableLock);
  options_.Priority = cls;
  if (SetPriorityClass(cls)) monitor_.ShowPriority(cls);
}

void THub::SetCodeTable(int table) {
  if (CodeTableName(table).empty()) return;
  std::lock_guard guard(state_.TableLock);
  codeTableIndex_ = table;
  options_.LanguageID = CodeTableLanguageId(table);
}

void THub::SaveSettings() {
  std::lock_guard guard(state_.TableLock);
  WriteHubIni(ini_, options_);
  ini_.Save();
  codeStru_.Save();
}

void THub::CreatePollThread() {
  thread_ = std::make_unique<TPolThread>();
  thread_->Link = link_.get();
  messages_.Wire(*thread_);
  thread_->SetCodeTable(CodeTableBytes(codeTableIndex_));
  poll_.Attach(thread_.get());
  thread_->StopNoise();
}

std::string THub::LineDevice() const {
  return DevicePathFor(settings_.PortName.Get(), overrides_.Device.empty() ? options_.Device : overrides_.Device);
}

void THub::Start() {
  if (running_) return;
  try {
    ReadIni();
    {
      std::lock_guard guard(state_.TableLock);
      codeStru_.Load();
    }
    link_ = std::make_unique<TSimpleComObject>();
    link_->PortName = settings_.PortName.Get();
    link_->DevicePath = LineDevice();
    devicePath_ = link_->DevicePath;
    link_->SetSpeed(overrides_.Speed ? overrides_.Speed : settings_.Speed);
    link_->OnCheckBlock = MakeCheckBlockHandler(requests_);
    link_->OnComError = [this] { OnPortLost(); };
    link_->Trace = overrides_.Trace;
    CreatePollThread();
    link_->Open();
    thread_->Resume();

    sock_.LocalPort = overrides_.TcpPort ? overrides_.TcpPort : settings_.IpPort;
    sock_.BindAddress = options_.BindAddress;
    sock_.Start();
    running_ = true;
    monitor_.ShowStarted(devicePath_, link_->Speed, sock_.BoundPort(), options_.OldFPMode,
                         CodeTableName(codeTableIndex_));
    WriteLog(Title() + " started on " + devicePath_ + ".");
  } catch (const std::exception& e) {
    Stop();
    monitor_.ShowStartFailed(e.what());
    throw;
  }
}

void THub::Stop() {
  StopComConnect();
  // The thread's destruction sends a free frame and closes the link.
  poll_.Attach(nullptr);
  thread_.reset();
  link_.reset();
  sock_.Stop();
  {
    std::lock_guard guard(state_.TableLock);
    state_.Reset();
  }
  running_ = false;
  portLost_ = false;
  monitor_.ShowStopped(CodeTableName(codeTableIndex_));
  WriteLog(Title() + " stopped.");
}

void THub::Close() {
  {
    std::lock_guard guard(state_.TableLock);
    codeStru_.Save();
  }
  if (running_) Stop();
  WriteLog(Title() + " closed by user.");
}

void THub::OnPortLost() {
  // Raised inside a read of the poll thread, once per failing read: react to the first.
  if (portLost_.exchange(true)) return;
  thread_->ClearEcrs();
  link_->Close(true);  // no free frame: the device is gone
  reactor_.Post([this] {
    if (!running_ || comConnect_ != 0) return;
    monitor_.ShowPortLost(devicePath_);
    comConnect_ = reactor_.AddTimer(kComConnectIntervalMs, kComConnectIntervalMs,
                                    [this] { ComConnectTick(); });
  });
}

void THub::StopComConnect() {
  if (comConnect_ == 0) return;
  reactor_.CancelTimer(comConnect_);
  comConnect_ = 0;
}

void THub::ComConnectTick() {
  if (!running_) return StopComConnect();
  {
    TtyPort probe;
    if (const int err = probe.Open(devicePath_); err != 0) {
      WriteLog("Unable to open Serial Port: " + devicePath_ + ". Error: " + std::to_string(err));
      return;  // the timer tries again in a second
    }
  }
  // A poll thread that died on the closed port while it was gone (an exchange on a closed
  // link raises) is replaced; its destruction must not close the link reopened below.
  const bool replace = thread_->Finished();
  // One still inside an exchange (waiting out a command's answer) may yet die at its next
  // frame; were that after the reopen, nothing would replace it and polling would stop for
  // good. So the link waits until the thread has come to rest; the timer tries again.
  if (!replace && !thread_->Suspended()) return;
  if (replace) {
    poll_.Attach(nullptr);
    thread_->Link = nullptr;
    thread_.reset();
    CreatePollThread();
  }
  try {
    link_->Open();
  } catch (const std::exception& e) {
    LogException("THub.ComConnect", e);
    return;
  }
  StopComConnect();
  portLost_ = false;
  monitor_.ShowReconnected(devicePath_);
  if (replace || thread_->Suspended()) thread_->Resume();
  std::lock_guard guard(state_.TableLock);
  // The table knows which ECRs are in use, including those taken while the port was gone.
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    if (state_.Ecrs[n].TakeCount > 0) thread_->AddEcr(n);
  }
  // The reopened link has a new noise thread; it runs while ECRs are in use.
  if (state_.PollingActive) link_->StartNoise();
}

}  // namespace till
