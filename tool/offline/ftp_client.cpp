/*
 * Wraps one libcurl easy handle as an FTP client that keeps its server connection from call to
 * call. Every operation runs Prepare, which resets the handle's options but keeps the connection
 * and sets the URL that DirUrl builds from host, port and the escaped parts in dirs_. The
 * operation then adds its own options, and Perform runs the request and turns a failure into
 * EOfflineError. Connect must succeed first: List, Get, Fetch, Put, ChangeDir and the quoted
 * commands throw "Not connected" without a handle. The current directory lives only in dirs_, and
 * each request names the whole path again.
 */
#include "tool/offline/ftp_client.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "common/file_replace.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

namespace {

// curl_ is held as void*; each use converts it back here.
CURL* Handle(void* p) { return static_cast<CURL*>(p); }

// Built once by the function-local static in the constructor, so curl_global_init runs once per
// process, before any handle is made.
struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Percent-encodes one name so that a blank or "/" inside it stays within a single URL segment. A
// null result from libcurl gives an empty string.
std::string Escape(CURL* curl, const std::string& s) {
  char* e = curl_easy_escape(curl, s.c_str(), static_cast<int>(s.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

// Write callback: appends each chunk to the std::string given as WRITEDATA. Returning the full
// byte count tells libcurl the chunk was taken.
size_t AppendText(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Default write callback set by Prepare, so a request whose body nobody wants is dropped rather
// than written to libcurl's default output.
size_t DiscardText(char*, size_t size, size_t count, void*) { return size * count; }

// A download's bytes on their way into the local file; a write error stops the transfer.
struct FileSink {
  // Not owned; points into the optional held by Get, which outlives the transfer.
  FileReplacer* file;
  // The write error's text, empty while writing succeeds; Get reports it instead of libcurl's own
  // message.
  std::string error;
};

// Returning 0, fewer bytes than offered, makes libcurl stop the transfer with a write error; the
// caught text is kept in the sink.
size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<FileSink*>(target);
  try {
    sink->file->Write(std::string_view(data, size * count));
    return size * count;
  } catch (const EFileWriteError& e) {
    sink->error = e.what();
    return 0;
  }
}

// Deleter for Put's unique_ptr, so the local file is closed on every exit, including a throw from
// Perform.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

// Only the global init happens here; the handle is created by Connect.
TFtpClient::TFtpClient() { static GlobalInit init; }

TFtpClient::~TFtpClient() {
  if (curl_) curl_easy_cleanup(Handle(curl_));
}

void TFtpClient::Status(const std::string& text) const {
  if (events_.OnStatus) events_.OnStatus(text);
}

std::string TFtpClient::DirUrl(const std::vector<std::string>& dirs) const {
  std::string host = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
  std::string url = "ftp://" + host + ":" + std::to_string(Port) + "/";
  for (const auto& d : dirs) url += Escape(Handle(curl_), d) + "/";
  return url;
}

// Transfer-info callback. A download reports dlTotal; an upload reports only ulTotal, so that
// total is used. Example: (1000, 400, 0, 0) sets workTotal_ to 1000, fires OnWorkBegin(1000) once,
// then OnWork(400). Prepare sets workTotal_ back to -1, so each transfer announces its total
// again. A non-zero return makes libcurl abort the transfer.
int TFtpClient::Progress(void* self, int64_t dlTotal, int64_t dlNow, int64_t ulTotal, int64_t ulNow) {
  auto* client = static_cast<TFtpClient*>(self);
  const int64_t total = dlTotal > 0 ? dlTotal : ulTotal;
  const int64_t now = dlTotal > 0 || dlNow > 0 ? dlNow : ulNow;
  if (total > 0 && client->workTotal_ != total) {
    client->workTotal_ = total;
    if (client->events_.OnWorkBegin) client->events_.OnWorkBegin(total);
  }
  if (now > 0 && client->events_.OnWork) client->events_.OnWork(now);
  return client->Aborted.load() ? 1 : 0;
}

// The reset clears options left by the previous operation (NOBODY, UPLOAD, QUOTE, its write
// callback) so none of them carry over. The error buffer is emptied so Perform can tell whether
// libcurl wrote a message this time.
void TFtpClient::Prepare(const std::string& url) {
  CURL* c = Handle(curl_);
  curl_easy_reset(c);  // keeps the open connection
  errorText_[0] = '\0';
  workTotal_ = -1;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, Username.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText_);
  // Stops libcurl from using signals, which matters when operations run on a thread other than the
  // main one.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Binary: the files are CR LF on both sides already, and an ASCII transfer would turn them
  // into this host's line ends on the way down.
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  // One CWD per path part, matching DirUrl's one escaped segment per directory.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DiscardText);
  // Progress reporting must be on for the transfer-info callback to be called at all.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
}

// Prefers libcurl's detailed error buffer over the generic code text. A refused login or an
// unreachable server gets a hint line first. A non-empty `what` is appended after "---"; for
// example, a failed ChangeDir("data") gives "<error>---data".
void TFtpClient::Perform(const std::string& what) {
  const CURLcode rc = curl_easy_perform(Handle(curl_));
  if (rc != CURLE_OK) {
    std::string text = errorText_[0] ? errorText_ : curl_easy_strerror(rc);
    if (rc == CURLE_LOGIN_DENIED)
      text = "The FTP server " + Host + " refused the login of user \"" + Username +
             "\": check the user and password in the FTP settings.\r\n" + text;
    else if (rc == CURLE_COULDNT_CONNECT)
      text = "No FTP server answers at " + Host + ":" + std::to_string(Port) +
             ": check the host and port in the FTP settings.\r\n" + text;
    throw EOfflineError(what.empty() ? text : text + "---" + what);
  }
}

// The probe is a body-less request on the login directory: it logs in and reads nothing. On
// failure the handle is dropped, so Connected() is false and the next Connect creates a new one.
// The server's entry path replaces entryPath_ only when libcurl reports one; otherwise it stays as
// it was.
void TFtpClient::Connect() {
  if (!curl_) {
    curl_ = curl_easy_init();
    if (!curl_) throw EOfflineError("Cannot start the FTP client");
  }
  dirs_.clear();
  Status("Connecting to " + Host + ":" + std::to_string(Port));
  try {
    Prepare(DirUrl(dirs_));
    curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
    Perform("");
  } catch (const EOfflineError&) {
    curl_easy_cleanup(Handle(curl_));
    curl_ = nullptr;
    Status("Disconnected");
    throw;
  }
  char* entry = nullptr;
  if (curl_easy_getinfo(Handle(curl_), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
    entryPath_ = entry;
  Status("Connected");
  if (events_.OnConnected) events_.OnConnected();
}

// Does nothing when there is no handle, so a second call neither fails nor fires OnDisconnected
// again.
void TFtpClient::Disconnect() {
  if (!curl_) return;
  curl_easy_cleanup(Handle(curl_));
  curl_ = nullptr;
  dirs_.clear();
  Status("Disconnected");
  if (events_.OnDisconnected) events_.OnDisconnected();
}

// The new path is tried on the server before dirs_ takes it: the body-less request makes libcurl
// change into each part, and a failure leaves dirs_ unchanged.
void TFtpClient::ChangeDir(const std::string& name) {
  if (!curl_) throw EOfflineError("Not connected");
  CheckPlainFileName(name);
  std::vector<std::string> next = dirs_;
  next.push_back(name);
  Prepare(DirUrl(next));
  curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
  Perform(name);
  dirs_ = std::move(next);
}

// Local only, with no request to the server; at the login directory it does nothing.
void TFtpClient::ChangeDirUp() {
  if (!dirs_.empty()) dirs_.pop_back();
}

// Joins entryPath_ and the parts with single slashes, unescaped. Example: "/home/u" with {"in",
// "rsp"} gives "/home/u/in/rsp"; "/" with {"in"} gives "/in".
std::string TFtpClient::RetrieveCurrentDir() const {
  std::string dir = entryPath_;
  for (const auto& d : dirs_) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    dir += d;
  }
  return dir;
}

// The URL ends in "/", so the response body is the server's directory listing. It is collected as
// text and split into lines, with trailing empty lines dropped.
std::vector<std::string> TFtpClient::List() {
  if (!curl_) throw EOfflineError("Not connected");
  std::string text;
  Prepare(DirUrl(dirs_));
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, AppendText);
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, &text);
  Perform("");
  std::vector<std::string> lines = SplitTextLines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void TFtpClient::Get(const std::string& remoteName, const std::filesystem::path& localPath) {
  if (!curl_) throw EOfflineError("Not connected");
  CheckPlainFileName(remoteName);
  // Into a temporary file beside the local one, renamed over it only when complete: a failed
  // get leaves an existing local file as it was.
  std::optional<FileReplacer> file;
  try {
    // The replacer's constructor can fail with EFileWriteError, which is passed on as
    // EOfflineError, the one error type the client throws.
    file.emplace(localPath);
  } catch (const EFileWriteError& e) {
    throw EOfflineError(e.what());
  }
  FileSink sink{&*file, {}};
  Status("Getting " + remoteName);
  Prepare(DirUrl(dirs_) + Escape(Handle(curl_), remoteName));
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, &sink);
  try {
    Perform("");
  } catch (const EOfflineError&) {
    // When the transfer stopped because the local write failed, the write error's text is thrown
    // instead of libcurl's generic write-error message.
    if (!sink.error.empty()) throw EOfflineError(sink.error);
    throw;
  }
  try {
    // Commit is reached only after a successful transfer. On any earlier throw the replacer is
    // destroyed without committing.
    file->Commit();
  } catch (const EFileWriteError& e) {
    throw EOfflineError(e.what());
  }
}

// Like Get, but the whole file is collected in memory and nothing is written locally.
std::string TFtpClient::Fetch(const std::string& remoteName) {
  if (!curl_) throw EOfflineError("Not connected");
  CheckPlainFileName(remoteName);
  std::string bytes;
  Status("Getting " + remoteName);
  Prepare(DirUrl(dirs_) + Escape(Handle(curl_), remoteName));
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, AppendText);
  curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, &bytes);
  Perform("");
  return bytes;
}

void TFtpClient::Put(const std::filesystem::path& localPath, const std::string& remoteName) {
  if (!curl_) throw EOfflineError("Not connected");
  CheckPlainFileName(remoteName);
  std::unique_ptr<FILE, FileCloser> file(std::fopen(localPath.c_str(), "rb"));
  if (!file) throw EOfflineError("Cannot open file: " + localPath.string() + " - " + std::strerror(errno));
  std::error_code ec;
  // Size errors go into ec rather than throwing. Without a size the upload still runs, only
  // without a declared length.
  const auto size = std::filesystem::file_size(localPath, ec);
  Status("Putting " + remoteName);
  Prepare(DirUrl(dirs_) + Escape(Handle(curl_), remoteName));
  curl_easy_setopt(Handle(curl_), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(Handle(curl_), CURLOPT_READFUNCTION, nullptr);  // fread from the file
  curl_easy_setopt(Handle(curl_), CURLOPT_READDATA, file.get());
  if (!ec) curl_easy_setopt(Handle(curl_), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  Perform("");
}

// libcurl sends QUOTE commands before the request itself; with NOBODY set, nothing is transferred
// afterwards. The list is freed on the failure path too.
void TFtpClient::Quote(const std::string& command) {
  if (!curl_) throw EOfflineError("Not connected");
  curl_slist* list = curl_slist_append(nullptr, command.c_str());
  Prepare(DirUrl(dirs_));
  curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, list);
  try {
    Perform("");
  } catch (const EOfflineError&) {
    curl_slist_free_all(list);
    throw;
  }
  // The option is cleared before the list is freed, so the handle never holds a pointer to freed
  // memory.
  curl_easy_setopt(Handle(curl_), CURLOPT_QUOTE, nullptr);
  curl_slist_free_all(list);
}

// Example: entry path "/home/u", dirs {"in"}, name "old" gives "/home/u/in/old". The name is
// checked to be plain before it is appended.
std::string TFtpClient::PathOf(const std::string& name) const {
  std::string dir = RetrieveCurrentDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + CheckPlainFileName(name);
}

// Quoted commands go out before the client changes into the current directory, so they
// carry the full path.
void TFtpClient::MakeDir(const std::string& name) { Quote("MKD " + PathOf(name)); }
void TFtpClient::RemoveDir(const std::string& name) { Quote("RMD " + PathOf(name)); }
void TFtpClient::Delete(const std::string& name) { Quote("DELE " + PathOf(name)); }

}  // namespace till::prog
