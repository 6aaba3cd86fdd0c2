/*
 * Keeps one process-wide log behind one mutex: each public function locks State() and calls
 * helpers named with "Locked", which expect that lock to be held already. OpenLocked forms the
 * path and opens only a regular file. WriteLineLocked feeds the mirror, rotates at the size limit
 * and appends the stamped line. When a repeat window is set, a LogRepeats object sits in front of
 * WriteLineLocked in WriteLog and is flushed before the log closes or moves.
 */
#include "common/log_file.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <typeinfo>
#include <utility>

#include "common/log_repeats.h"
#include "common/ticks.h"

namespace till {
namespace {

struct LogState {
  std::mutex lock;
  std::filesystem::path dir;  // empty: beside the running executable
  std::string exeName;
  std::filesystem::path path;
  std::string prefix;
  std::FILE* file = nullptr;
  // The file's size when opened, clamped to fit int32_t, plus every line counted since; rotation
  // is decided on this count, not on a fresh stat.
  int32_t size = 0;
  int32_t sizeLimit = kDefaultLogSizeLimit;
  // 0 masks every nonzero level, so by default only level-0 lines are written.
  uint8_t levelMask = 0;
  std::function<void(std::string_view)> mirror;
  std::unique_ptr<LogRepeats> repeats;  // null: every line is written
};

LogState& State() {
  static LogState state;
  return state;
}

// Whatever of folder and name is unset comes from the executable's link; false when that link
// cannot be read or the name stays empty, and path and prefix are then left as they were.
bool FormPath(LogState& s) {
  std::filesystem::path dir = s.dir;
  std::string name = s.exeName;
  if (dir.empty() || name.empty()) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return false;
    if (dir.empty()) dir = exe.parent_path();
    if (name.empty()) name = exe.filename().string();
  }
  if (name.empty()) return false;
  s.path = dir / (name + ".log");
  // The prefix cuts the name at its first dot: "tillhub.bin" gives " tillhub: ", and a name
  // without a dot is kept whole.
  s.prefix = " " + name.substr(0, name.find('.')) + ": ";
  return true;
}

int OpenLocked(LogState& s) {
  if (s.file) return 2;
  if (!FormPath(s)) return 8;
  struct stat st {};
  // A FIFO would block the open (and every line after it), a device or folder is no log.
  if (::stat(s.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kLogNotRegularFile;
  // 0600: with --trace the log holds table data, operator passwords among them.
  const int fd =
      ::open(s.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  // A nonblocking write-only open of a FIFO without a reader fails with ENXIO, so that case
  // reports the same code as the stat check.
  if (fd < 0) return errno == ENXIO ? kLogNotRegularFile : 4;
  // Checked again on the opened descriptor, since the path may have been replaced between the stat
  // and the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kLogNotRegularFile;
  }
  // A log of an older version may still be readable by others.
  if ((st.st_mode & 077) != 0) (void)::fchmod(fd, 0600);
  s.size = static_cast<int32_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(st.st_size), INT32_MAX));
  s.file = ::fdopen(fd, "ab");
  if (!s.file) {
    ::close(fd);
    return 4;
  }
  return 0;
}

int WriteLineLocked(LogState& s, std::string_view text);

// Before the log closes for good, the count of a run still open.
void FlushRepeatsLocked(LogState& s, bool final) {
  if (!s.repeats) return;
  const std::string summary = s.repeats->Flush(TickMs(), final);
  if (!summary.empty()) WriteLineLocked(s, summary);
}

int CloseLocked(LogState& s) {
  if (!s.file) return 1;
  const int rc = std::fclose(s.file);
  s.file = nullptr;
  return rc == 0 ? 0 : 5;
}

// Any older backup is removed first, ignoring errors, and the file is closed before the rename.
// When the rename fails the same file is reopened with its old size, so each following write tries
// the rotation again.
int RotateLocked(LogState& s) {
  const auto backup = std::filesystem::path(s.path).replace_extension(".LO0");
  std::error_code ec;
  std::filesystem::remove(backup, ec);
  CloseLocked(s);
  std::filesystem::rename(s.path, backup, ec);
  if (ec) {
    // Keep logging into the old file rather than losing lines.
    OpenLocked(s);
    return 7;
  }
  return OpenLocked(s);
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LogTimestamp(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

void SetLogLocation(const std::filesystem::path& dir, std::string_view exeName) {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  // The pending count is written before the close, so it lands in the old log.
  FlushRepeatsLocked(s, true);
  CloseLocked(s);
  s.dir = dir;
  s.exeName = std::string(exeName);
}

int OpenLogAt(const std::filesystem::path& home, std::string_view exeName) {
  SetLogLocation(home, exeName);
  return OpenLog();
}

int OpenLog() {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  return OpenLocked(s);
}

int CloseLog() {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  FlushRepeatsLocked(s, true);
  return CloseLocked(s);
}

int RotateLog() {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  return RotateLocked(s);
}

int WriteLog(std::string_view text, uint8_t level) {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  // Level 0 is never masked; another level passes when it shares a bit with the mask: with mask
  // 0x03, level 0x02 is written and level 0x04 returns 10, or 1 when no file is open.
  if (level != 0 && (level & s.levelMask) == 0) return s.file ? 10 : 1;
  if (s.repeats) {
    const LogRepeats::Outcome o = s.repeats->Offer(text, TickMs());
    if (!o.summary.empty()) WriteLineLocked(s, o.summary);
    if (!o.write) return s.file ? 0 : 1;
  }
  return WriteLineLocked(s, text);
}

void SetLogRepeatWindow(int64_t windowMs) {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  FlushRepeatsLocked(s, true);
  s.repeats = windowMs > 0 ? std::make_unique<LogRepeats>(windowMs) : nullptr;
}

void FlushLogRepeats() {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  FlushRepeatsLocked(s, false);
}

namespace {

// The mirror (the journal) gets every line, also while no file is open.
int WriteLineLocked(LogState& s, std::string_view text) {
  if (s.mirror) s.mirror(text);
  if (!s.file) return 1;
  // Rotation is checked before writing, so a file can pass the limit by the one line that crossed
  // it: at 5242870 bytes with the default limit a 40-byte line still goes in, and the next write
  // rotates.
  if (s.size >= s.sizeLimit) {
    RotateLocked(s);
    if (!s.file) return 1;
  }
  std::string line = Now();
  line += s.prefix;
  line += text;
  // The length with the CR LF, taken before they are appended; it is added to the size even when
  // the write fails.
  const auto counted = static_cast<int32_t>(line.size() + 2);
  line += "\r\n";
  const bool ok = std::fwrite(line.data(), 1, line.size(), s.file) == line.size();
  s.size += counted;
  return (std::fflush(s.file) == 0 && ok) ? 0 : 6;
}

}  // namespace

int LogException(std::string_view place, const std::exception& e, std::string_view extra, uint8_t level) {
  std::string text = "EXCEPTION in ";
  text += place;
  text += " - ";
  text += ExceptionClassName(e);
  text += ":\r\n";
  text += e.what();
  text += "\r\n";
  text += extra;
  return WriteLog(text, level);
}

void SetLogMirror(std::function<void(std::string_view text)> mirror) {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  s.mirror = std::move(mirror);
}

void SetLogSizeLimit(int32_t bytes) {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  s.sizeLimit = bytes;
}

void SetLogLevelMask(uint8_t mask) {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  s.levelMask = mask;
}

std::filesystem::path LogFilePath() {
  LogState& s = State();
  std::lock_guard guard(s.lock);
  if (s.path.empty()) FormPath(s);
  return s.path;
}

std::string LogTimestamp(int day, int month, int year, int hour, int minute, int second) {
  char buf[64];
  // %2d pads the day with a space, %.2d and %.4d with zeros: 12, 3, 2024, 9, 5, 0 gives
  // "12.03.2024 09:05:00".
  std::snprintf(buf, sizeof buf, "%2d.%.2d.%.4d %.2d:%.2d:%.2d", day, month, year, hour, minute, second);
  return buf;
}

std::string ExceptionClassName(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, released with free; on failure the mangled name is
  // used as it stands.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Only the part after the last "::" is kept: std::runtime_error gives runtime_error.
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace till
