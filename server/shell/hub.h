#pragma once
// The server's lifecycle without any user interface: it owns the socket server, the link, the
// poll thread, the request handling and the settings, and starts, stops, reconnects a lost
// port and closes. tillhubd drives it from its main loop; the tray program adds its menu.
// Start, Stop, Close and the reconnect timer run in the reactor's thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/ini_file.h"
#include "server/line/pol_thread.h"
#include "server/line/simple_com_object.h"
#include "server/requests/client_requests.h"
#include "server/requests/ecr_messages.h"
#include "server/requests/password_gate.h"
#include "server/requests/reactor.h"
#include "server/requests/request_state.h"
#include "server/requests/sock_server.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "server/shell/hub_ini.h"
#include "server/shell/hub_paths.h"
#include "server/shell/poll_watchdog.h"
#include "server/shell/status_monitor.h"

namespace till::hub {

inline constexpr int64_t kComConnectIntervalMs = 1000;

// Values given on the command line for this run only; 0 or empty keep the settings.
struct HubOverrides {
  std::string Device;
  uint32_t Speed = 0;
  uint16_t TcpPort = 0;
  bool Trace = false;
};

class THub {
 public:
  using Overrides = HubOverrides;

  // Logs "%s executed.", binds the settings file and reads the INI. Throws std::runtime_error
  // when the settings file cannot be used.
  THub(Reactor& reactor, HubPaths paths, Overrides overrides = {});
  ~THub();
  THub(const THub&) = delete;
  THub& operator=(const THub&) = delete;

  // Throws the failing step's error after stopping everything again.
  void Start();
  void Stop();
  // Saves the settings, stops, logs the title followed by " closed by user.".
  void Close();

  bool Running() const { return running_.load(); }
  bool PortLost() const { return portLost_.load(); }
  bool CheckAdminPassword(const std::string& password);
  // Sets a password from typed text (position 0 the administrator's, 1..15 as the access
  // setup's list: SETs 1..14, then the listener SET 254) and saves the settings file.
  // nullopt when done, else the error text.
  std::optional<std::string> SetPassword(int position, const std::string& typed);
  // Slows password guessing down, on the TCP port and the control socket alike.
  TPasswordGate& Gate() { return gate_; }
  std::string Title() const;
  std::string DevicePath() const { return devicePath_; }
  // The device the server's line is on: this run's --device, else the INI's Device, else the one
  // the settings' port name stands for. Search and line test use it while the server is stopped.
  std::string LineDevice() const;
  uint16_t TcpPort() const { return sock_.BoundPort(); }
  int CodeTableIndex() const { return codeTableIndex_.load(); }
  const HubOptions& Options() const { return options_; }

  // What the settings dialog changes. Each takes TableLock, under which the request and ECR
  // handlers read the options, so they may be called from the GUI thread.
  void SetOptions(const HubOptions& options);
  // Applies the class to the process at once and shows it in the status window.
  void SetPriority(PriorityClass cls);
  // Makes table k (1..16) current with its language identifier; the poll thread takes it at
  // the next start (the dialog is reached only while the server is stopped).
  void SetCodeTable(int table);
  // Writes the INI options and saves the settings file.
  void SaveSettings();
  // Saves the settings file and shows the outcome in the status window; the caller holds
  // TableLock. A failed save is logged, and the next Start keeps the record in memory.
  bool SaveRecord();
  TRequestState& State() { return state_; }
  // What the status window shows, refreshed every second while the hub exists.
  TStatusMonitor& Monitor() { return monitor_; }
  ServerSettings& Settings() { return settings_; }
  // How far the poll thread has come, for a service watchdog (reactor thread). A finished
  // thread of a running server with its port in place counts as stuck.
  TPollProgress PollProgress() const;

 private:
  void ReadIni();
  void CreatePollThread();
  void OnPortLost();      // poll thread
  void LoseLine();        // reactor thread
  void ComConnectTick();  // reactor thread
  void StopComConnect();

  Reactor& reactor_;
  HubPaths paths_;
  Overrides overrides_;
  IniFile ini_;
  HubOptions options_;
  std::atomic<int> codeTableIndex_{1};
  ServerSettings settings_;
  TCodeStru codeStru_;
  TRequestState state_;
  PolThreadControl poll_;
  TSockServer sock_;
  TClientRequests requests_;
  TPasswordGate gate_;
  TEcrMessages messages_;
  TStatusMonitor monitor_;
  Reactor::TimerId monitorTimer_ = 0;
  std::unique_ptr<TSimpleComObject> link_;
  std::unique_ptr<TPolThread> thread_;
  std::string devicePath_;
  std::atomic<bool> running_{false};
  std::atomic<bool> portLost_{false};
  bool unsaved_ = false;  // the last save of the settings file failed; under TableLock
  Reactor::TimerId comConnect_ = 0;
};

}  // namespace till::hub
