/*
 * Sets the administrator and access passwords, reading each new one from standard input before
 * anything is sent or saved. When another copy holds the instance lock, each password goes to that
 * running copy over the control socket, together with the current administrator password.
 * Otherwise the passwords are checked and written straight into the settings file while this
 * process holds the lock.
 */
#include "server/shell/password_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <ostream>

#include "common/code_tables.h"
#include "common/ini_file.h"
#include "common/secret_input.h"
#include "server/requests/access_passwords.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "server/shell/access_setup.h"
#include "server/shell/control_requests.h"
#include "server/shell/hub_ini.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"

namespace till::hub {
namespace {

struct NewPassword {
  int position;
  std::string text;
};

// Reads one password; on a terminal it is asked twice. nullopt after a message on err.
std::optional<std::string> ReadPassword(int inFd, const std::string& name, std::ostream& err,
                                        const std::string& program) {
  const auto first = ReadSecretLine(inFd, name + ": ");
  if (!first) {
    err << program << ": no " << name << " on standard input\n";
    return std::nullopt;
  }
  // Piped input is read once; only a terminal gets the verification prompt.
  if (::isatty(inFd)) {
    const auto again = ReadSecretLine(inFd, "Verification: ");
    if (!again || *again != *first) {
      err << program << ": Bad verification!\n";
      return std::nullopt;
    }
  }
  // A longer password is cut to kPasswordLength UTF-8 characters, with a warning, and the cut text
  // is what gets set.
  if (FirstUtf8Chars(*first, kPasswordLength) != *first) {
    err << program << ": " << name << ": only the first " << kPasswordLength << " characters count\n";
  }
  return FirstUtf8Chars(*first, kPasswordLength);
}

int SaveInFile(const HubPaths& paths, const std::vector<NewPassword>& passwords, std::ostream& out,
               std::ostream& err, const std::string& program) {
  ServerSettings settings;
  TCodeStru file(paths.Settings(), settings);
  if (!file.Valid()) {
    err << program << ": cannot use the settings file " << paths.Settings().string() << "\n";
    return 1;
  }
  file.Load();
  IniFile ini(paths.Ini());
  ini.Load();
  const int codeTable = CodeTableFromLanguageId(ReadHubIni(ini).LanguageID).table;
  std::mutex lock;
  // The mutex is local because nothing else shares these settings here.
  TAccessSetup setup(settings, lock, codeTable, {});
  for (const NewPassword& p : passwords) {
    // Positions 1..15 become the access setup's indexes 0..14. The administrator password is
    // checked against itself and then accepted. The first error returns before Save, so the file
    // stays as it was.
    const auto error = p.position == kAdminPosition ? setup.CheckOk(p.text, p.text)
                                                    : setup.ApplySetPassword(p.position - 1, p.text);
    if (error) {
      err << program << ": " << PasswordName(p.position) << ": " << *error << "; nothing changed\n";
      return 1;
    }
    if (p.position == kAdminPosition) setup.Accept(p.text);
  }
  if (!file.Save()) {
    err << program << ": cannot save the settings file " << paths.Settings().string() << "\n";
    return 1;
  }
  out << program << ": saved in " << paths.Settings().string()
      << "; the server uses them from its next start\n";
  return 0;
}

int SendToRunningCopy(const HubPaths& paths, const std::string& admin,
                      const std::vector<NewPassword>& passwords, std::ostream& out, std::ostream& err,
                      const std::string& program) {
  for (const NewPassword& p : passwords) {
    const std::string text = TControlRequests::SetPasswordText(admin, p.position, p.text);
    // The request text has a single length byte, so a longer text could not be sent whole.
    if (admin.size() > 255 || text.size() > 255) {
      err << program << ": the administrator password is too long\n";
      return 1;
    }
    int error = 0;
    // Each password is a separate request. The first failure stops the loop, and passwords set
    // before it stay set on the running copy.
    const auto answer = TSelfMessenger::Post(paths.Socket(), kMsgSetPassword, text, 70000, &error);
    if (!answer) {
      err << program << ": " << ControlSocketProblem(paths, error) << "\n";
      return 1;
    }
    // "\0" means a wrong administrator password, kAnswerTooManyGuesses means the check was
    // refused, "\1" means set, and any other answer is the running copy's error text.
    if (*answer == std::string(1, '\0')) {
      err << program << ": wrong administrator password; " << PasswordName(p.position) << " not set\n";
      return 1;
    }
    if (*answer == std::string(1, kAnswerTooManyGuesses)) {
      err << program << ": too many wrong administrator passwords; try again in a minute\n";
      return 1;
    }
    if (*answer != std::string(1, '\1')) {
      err << program << ": " << PasswordName(p.position) << ": " << *answer << "\n";
      return 1;
    }
    out << program << ": " << PasswordName(p.position) << " set on the running copy\n";
  }
  return 0;
}

}  // namespace

std::string PasswordName(int position) {
  if (position == kAdminPosition) return "Administrator password";
  if (position == kListenerPasswordPosition) return "Listener password (SET 254)";
  return "Password of SET " + std::to_string(position);
}

std::string ControlSocketProblem(const HubPaths& paths, int error) {
  const std::string socket = paths.Socket().string();
  switch (error) {
    case ENOENT:
    case ECONNREFUSED: return "no copy is running on " + paths.Home.string();
    case EACCES:
    case EPERM:
      return "no permission to reach the copy running on " + paths.Home.string() + " (" + socket +
             "); run this as the user the server runs as";
    case ETIMEDOUT: return "the copy running on " + paths.Home.string() + " did not answer";
    default: return "cannot reach " + socket + ": " + std::strerror(error);
  }
}

int RunPasswordCommand(const HubPaths& paths, std::vector<int> positions, int inFd, std::ostream& out,
                       std::ostream& err, const std::string& program) {
  // The administrator password last: the ones before are still granted with the current one.
  std::sort(positions.begin(), positions.end());
  // Example: positions {0, 3, 1, 3} sort to {0, 1, 3, 3} and become {0, 1, 3} here. When the
  // administrator's 0 is present it can only be first, and the rotate moves it last: {1, 3, 0}.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (!positions.empty() && positions.front() == kAdminPosition) {
    std::rotate(positions.begin(), positions.begin() + 1, positions.end());
  }

  InstanceLock lock;
  bool running = false;
  try {
    // Acquire returns false when another copy holds the lock, and that counts as running. When it
    // succeeds, the lock is kept until this function returns, so no other copy can take it while
    // the file is written.
    running = !lock.Acquire(paths.Lock());
  } catch (const std::exception& e) {
    err << program << ": " << e.what() << "\n";
    return 1;
  }
  std::string admin;
  if (running) {
    ServerSettings settings;
    TCodeStru file(paths.Settings(), settings);
    file.Load();
    // The current administrator password is asked for only when the stored settings call for a
    // prompt; otherwise admin stays empty.
    if (TAccessPasswords(settings).PromptNeeded()) {
      const auto current = ReadSecretLine(inFd, "Current administrator password: ");
      if (!current) {
        err << program << ": no current administrator password on standard input\n";
        return 1;
      }
      admin = *current;
    }
  }
  std::vector<NewPassword> passwords;
  for (const int position : positions) {
    const auto text = ReadPassword(inFd, PasswordName(position), err, program);
    if (!text) return 1;
    passwords.push_back({position, *text});
  }
  return running ? SendToRunningCopy(paths, admin, passwords, out, err, program)
                 : SaveInFile(paths, passwords, out, err, program);
}

}  // namespace till::hub
