#pragma once
// What the main window hands to the offline-path dialogs: the ECR's logical number, the code
// table, the FTP access, the model's line width and name, the callback that stores changed FTP
// access, and the file and folder pickers (the platform's dialogs; tests give their own).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tool/shell/frame_host.h"

class QWidget;

namespace till::prog {

struct TFtpAccess {
  std::string Host;  // "name" or "name:port"
  std::string User;
  std::string Password;
};

struct TOfflinePickers {
  std::function<std::optional<std::string>(const std::string& title)> Folder;
  // Several existing files; empty on Cancel. filter as "Desc|*.txt".
  std::function<std::vector<std::string>(const std::string& title, const std::string& filter)> OpenFiles;
  std::function<std::optional<std::string>(const TFileDialogRequest& request)> OpenFile;
  std::function<std::optional<std::string>(const TFileDialogRequest& request)> SaveFile;
};

// The platform's dialogs over parent.
TOfflinePickers QtOfflinePickers(QWidget* parent);

struct TOfflineSetup {
  int EcrLogNo = 1;
  int CodeTableIndex = 1;
  TFtpAccess Ftp;
  int LineWidth = 32;
  std::string ModelName;
  std::function<void(const std::string& host, const std::string& user, const std::string& password)>
      OnFtpSettingsChanged;
  TOfflinePickers Pickers;
};

}  // namespace till::prog
