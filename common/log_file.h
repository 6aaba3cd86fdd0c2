#pragma once
// The plain text log of both programs: free functions over one module state, one lock.
// Lines read " 5.03.2024 14:07:09 Tillhub: text" and end with CR LF; at 5 MiB the log moves
// to the one backup (".LO0") and starts anew. Result codes are small numbers callers may ignore.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace till {

inline constexpr int32_t kDefaultLogSizeLimit = 5242880;
// OpenLog's result when the log path is something other than a regular file (a FIFO, a
// folder, a device): the log stays closed.
inline constexpr int kLogNotRegularFile = 9;

// Where the log lives: <dir>/<exeName>.log with the line prefix " <exeName up to its first '.'>: ".
// Closes a log that is open; the next OpenLog uses the new place. Without a call the log sits
// beside the running executable.
void SetLogLocation(const std::filesystem::path& dir, std::string_view exeName);
// Convenience for a program's main(): SetLogLocation(home or the executable's folder), OpenLog().
int OpenLogAt(const std::filesystem::path& home, std::string_view exeName);

// 0 opened; 2 already open; 4 cannot open or create; 8 path cannot be formed;
// kLogNotRegularFile. The log is created 0600 and an existing one is made 0600.
int OpenLog();
int CloseLog();                                          // 0 closed; 1 not open; 5 closing failed
int WriteLog(std::string_view text, uint8_t level = 0);  // 0; 1 not open; 10 masked; 6 failed
int RotateLog();  // result of the OpenLog that ends it; 7 renaming failed
int LogException(std::string_view place, const std::exception& e, std::string_view extra = {},
                 uint8_t level = 0);

// Another place that every written line's text goes to (the system journal), called under the
// log lock whether or not the file is open; empty: none.
void SetLogMirror(std::function<void(std::string_view text)> mirror);
// Runs of identical lines within the window become the first line and a count
// (LogRepeats); 0, the default, writes every line. The servers use a minute.
void SetLogRepeatWindow(int64_t windowMs);
// Writes the count of a run whose window is over; the servers call it every second.
void FlushLogRepeats();

void SetLogSizeLimit(int32_t bytes);
void SetLogLevelMask(uint8_t mask);
std::filesystem::path LogFilePath();
// The log line timestamp for the given local time, "%2d.%.2d.%.4d %.2d:%.2d:%.2d".
std::string LogTimestamp(int day, int month, int year, int hour, int minute, int second);
// The class name of an exception as the log shows it (without namespaces).
std::string ExceptionClassName(const std::exception& e);

}  // namespace till
