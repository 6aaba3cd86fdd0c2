#include "server/shell/hub.h"

#include <stdexcept>

#include "common/code_tables.h"
#include "common/log_file.h"
#include "common/version.h"
#include "server/line/acceptance_check.h"
#include "server/line/tty_port.h"
#include "server/shell/access_setup.h"
#include "server/shell/admin_prompt.h"

namespace till::hub {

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
      gate_(reactor, sock_,
            [this](uint16_t id, const std::string& data) { requests_.HandleClientMessage(id, data); }),
      messages_(state_, requests_, poll_, settings_, [this] { return SaveRecord(); },
                {[this] { return options_.OldFPMode; }}),
      monitor_(state_, settings_, Title()) {
  WriteLog(Title() + " executed.");
  if (!codeStru_.Valid()) {
    throw std::runtime_error("Cannot use the settings file " + paths_.Settings().string());
  }
  requests_.OnWrongPassword = [this](uint16_t id) { gate_.WrongPassword(id); };
  sock_.OnDataIn = [this](uint16_t id, const std::string& data) { gate_.Deliver(id, data); };
  sock_.OnDisconnect = [this](uint16_t id) {
    gate_.Gone(id);
    requests_.ClientGone(id);
  };
  ReadIni();
  monitor_.ShowStopped(CodeTableName(codeTableIndex_));
  monitorTimer_ = reactor_.AddTimer(1000, 1000, [this] {
    monitor_.Refresh();
    FlushLogRepeats();  // a storm that ended gets its count without waiting for the next line
  });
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

std::optional<std::string> THub::SetPassword(int position, const std::string& typed) {
  TAccessSetup setup(settings_, state_.TableLock, codeTableIndex_.load(),
                     [this] { return codeStru_.Save(); });
  if (position == 0) {
    if (auto error = setup.CheckOk(typed, typed)) return error;
    if (!setup.Accept(typed)) return "Cannot save the settings file " + paths_.Settings().string();
    return std::nullopt;
  }
  if (auto error = setup.ApplySetPassword(position - 1, typed)) return error;
  std::lock_guard guard(state_.TableLock);
  if (!codeStru_.Save()) return "Cannot save the settings file " + paths_.Settings().string();
  return std::nullopt;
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
  SaveRecord();
}

bool THub::SaveRecord() {
  const bool saved = codeStru_.Save();  // logs what failed
  unsaved_ = !saved;
  monitor_.ShowSettingsSaved(saved);
  return saved;
}

void THub::CreatePollThread() {
  thread_ = std::make_unique<TPolThread>();
  thread_->Link = link_.get();
  // The poll thread's answers to the ECRs are what the priority is for.
  thread_->RealTime = options_.Priority == pcRealtime || options_.Priority == pcHigh;
  messages_.Wire(*thread_);
  thread_->SetCodeTable(CodeTableBytes(codeTableIndex_));
  poll_.Attach(thread_.get());
  thread_->StopNoise();
}

std::string THub::LineDevice() const {
  return DevicePathFor(settings_.PortName.Get(),
                       overrides_.Device.empty() ? options_.Device : overrides_.Device);
}

void THub::Start() {
  if (running_) return;
  try {
    ReadIni();
    {
      std::lock_guard guard(state_.TableLock);
      // After a failed save the record in memory is ahead of the file (numbers handed out
      // since); reading the file back would hand them out again.
      if (unsaved_) {
        WriteLog("Settings file " + codeStru_.Path().string() +
                 " not read: its last save failed, the settings in memory stay in force");
      } else {
        codeStru_.Load();
      }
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
    sock_.MaxClientsPerAddress = options_.MaxClientsPerAddress;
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
  gate_.FlushLog();
  {
    std::lock_guard guard(state_.TableLock);
    state_.Reset();
    poll_.HoldLine(false);
    // The next Start reads the file again: what the ECRs got meanwhile must be in it.
    if (running_) SaveRecord();
  }
  running_ = false;
  portLost_ = false;
  monitor_.ShowStopped(CodeTableName(codeTableIndex_));
  WriteLog(Title() + " stopped.");
}

TPollProgress THub::PollProgress() const {
  if (!running_ || portLost_ || !thread_) return {};
  return {thread_->Beats(), thread_->Suspended()};
}

void THub::Close() {
  {
    std::lock_guard guard(state_.TableLock);
    SaveRecord();
  }
  if (running_) Stop();
  WriteLog(Title() + " closed by user.");
}

void THub::OnPortLost() {
  // Raised inside a read of the poll thread, once per failing read: react to the first. The
  // link, the poll list and the noise belong to the reactor's thread, so the reaction runs
  // there; the exchange in flight meanwhile runs out on the dead port.
  if (portLost_.exchange(true)) return;
  reactor_.Post([this] { LoseLine(); });
}

void THub::LoseLine() {
  if (!running_ || !portLost_ || comConnect_ != 0) return;
  {
    std::lock_guard guard(state_.TableLock);
    poll_.HoldLine(true);
    thread_->ClearEcrs();
  }
  monitor_.ShowPortLost(devicePath_);
  comConnect_ = reactor_.AddTimer(kComConnectIntervalMs, kComConnectIntervalMs, [this] { ComConnectTick(); });
}

void THub::StopComConnect() {
  if (comConnect_ == 0) return;
  reactor_.CancelTimer(comConnect_);
  comConnect_ = 0;
}

void THub::ComConnectTick() {
  if (!running_) return StopComConnect();
  // The link is closed only once the poll thread has come to rest (its list is empty, so it
  // suspends after the exchange in flight), never under a read of that thread.
  const bool replace = thread_->Finished();
  if (!replace && !thread_->Suspended()) return;  // the timer tries again in a second
  link_->Close(true);                             // no free frame: the device is gone
  {
    TtyPort probe;
    if (const int err = probe.Open(devicePath_); err != 0) {
      WriteLog("Unable to open Serial Port: " + devicePath_ + ". Error: " + std::to_string(err));
      return;  // the timer tries again in a second
    }
  }
  // A poll thread that has ended (an exception ends it) is replaced; its destruction must not
  // close the link reopened below.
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
  poll_.HoldLine(false);
  // The table knows which ECRs are in use, including those taken while the port was gone.
  for (int n = 1; n <= kMaxEcrNo; ++n) {
    if (state_.Ecrs[n].TakeCount > 0) thread_->AddEcr(n);
  }
  // The reopened link has a new noise thread; it runs while ECRs are in use.
  if (state_.PollingActive) link_->StartNoise();
}

}  // namespace till::hub
