/*
 * Builds the file and folder pickers from Qt's modal QFileDialog functions, each opened over the
 * given parent, so the offline-path dialogs can ask for paths without knowing about Qt.
 */
#include "tool/gui/offline_setup.h"

#include <QFileDialog>

#include "tool/gui/gui_frame_host.h"

namespace till::prog {

TOfflinePickers QtOfflinePickers(QWidget* parent) {
  TOfflinePickers pickers;
  pickers.Folder = [parent](const std::string& title) -> std::optional<std::string> {
    const QString folder = QFileDialog::getExistingDirectory(parent, QString::fromStdString(title));
    // getExistingDirectory gives an empty string on Cancel, and that becomes nullopt.
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  };
  pickers.OpenFiles = [parent](const std::string& title, const std::string& filter) {
    std::vector<std::string> names;
    // No start directory is passed, and the "Desc|*.txt" filter is converted by QtFileFilter.
    for (const QString& name : QFileDialog::getOpenFileNames(parent, QString::fromStdString(title), QString(),
                                                             QtFileFilter(filter)))
      names.push_back(name.toStdString());
    return names;
  };
  // Open and save share QtFileDialog, and the third argument is true only for SaveFile.
  pickers.OpenFile = [parent](const TFileDialogRequest& request) {
    return QtFileDialog(parent, request, false);
  };
  pickers.SaveFile = [parent](const TFileDialogRequest& request) {
    return QtFileDialog(parent, request, true);
  };
  return pickers;
}

}  // namespace till::prog
