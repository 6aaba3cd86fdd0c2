#include "server/service/journal_log.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/ini_file.h"
#include "common/log_file.h"

namespace till::hub {
namespace {

std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

void ToJournal(std::string_view text) {
  // The journal keeps a line break as "\n"; the log file's CR LF would show as a stray byte.
  std::string message(text);
  message.erase(std::remove(message.begin(), message.end(), '\r'), message.end());
  sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%i", LOG_INFO, nullptr);
}

}  // namespace

JournalMode JournalModeFromName(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "only") return JournalMode::Only;
  if (n == "off") return JournalMode::Off;
  return JournalMode::Both;
}

bool StartedBySystemd() {
  const char* id = std::getenv("INVOCATION_ID");
  return id != nullptr && *id != '\0';
}

int StartServerLog(const HubPaths& paths) {
  SetLogLocation(paths.Home, paths.ExeName);
  JournalMode mode = JournalMode::Off;
  if (StartedBySystemd()) {
    mode = JournalMode::Both;
    try {
      IniFile ini(paths.Ini());
      ini.Load();
      mode = JournalModeFromName(ini.ReadString("Options", "Journal", "both"));
    } catch (const std::exception& e) {
      // The server reports an unreadable INI itself when it starts; the journal stays on.
      ToJournal(std::string("Cannot read the Journal option: ") + e.what());
    }
  }
  if (mode != JournalMode::Off) SetLogMirror(ToJournal);
  return mode != JournalMode::Only ? OpenLog() : 0;
}

}  // namespace till::hub
