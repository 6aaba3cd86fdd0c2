#pragma once
// The FTP client of the offline path on libcurl: login with user and password, passive mode,
// byte-exact transfers, a current directory, detailed listing, get, put, make and remove a
// directory, delete a file, status and progress events. One connection is kept between
// calls. The password never appears in a status text or an error.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace till::prog {

class TFtpClient {
 public:
  struct Events {
    std::function<void(const std::string&)> OnStatus;
    std::function<void(int64_t total)> OnWorkBegin;
    std::function<void(int64_t count)> OnWork;
    std::function<void()> OnConnected;
    std::function<void()> OnDisconnected;
  };

  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  std::string Host;
  uint16_t Port = 21;
  std::string Username;
  std::string Password;

  void SetEvents(Events events) { events_ = std::move(events); }
  // Set from another thread to stop the running operation (and every later one until it is
  // cleared): it fails with the library's "aborted" text.
  std::atomic<bool> Aborted{false};

  // All operations throw EOfflineError with the client library's error text.
  void Connect();
  void Disconnect();
  bool Connected() const { return curl_ != nullptr; }

  // Into the sub-directory of that plain name; a failure is "<error>---<name>".
  void ChangeDir(const std::string& name);
  void ChangeDirUp();
  std::string RetrieveCurrentDir() const;

  // The lines of the server's detailed listing of the current directory.
  std::vector<std::string> List();
  // Names are plain file names of the current directory. Get replaces the local file only when
  // the whole file has arrived (and is synced); a failed get leaves it as it was.
  void Get(const std::string& remoteName, const std::filesystem::path& localPath);
  // The file's bytes.
  std::string Fetch(const std::string& remoteName);
  void Put(const std::filesystem::path& localPath, const std::string& remoteName);
  void MakeDir(const std::string& name);
  void RemoveDir(const std::string& name);
  void Delete(const std::string& name);

 private:
  static int Progress(void* self, int64_t dlTotal, int64_t dlNow, int64_t ulTotal, int64_t ulNow);
  std::string DirUrl(const std::vector<std::string>& dirs) const;
  void Prepare(const std::string& url);
  void Perform(const std::string& what);
  void Quote(const std::string& command);
  std::string PathOf(const std::string& name) const;
  void Status(const std::string& text) const;

  void* curl_ = nullptr;  // CURL*, kept so that the connection is reused
  char errorText_[256] = {};
  std::string entryPath_ = "/";
  std::vector<std::string> dirs_;  // below the login directory
  Events events_;
  int64_t workTotal_ = -1;
};

}  // namespace till::prog
