#include "tool/gui/offline_setup.h"

#include <QFileDialog>
#include <QFileInfo>

#include "tool/gui/gui_frame_host.h"

namespace till {

namespace {

std::optional<std::string> FileDialog(QWidget* parent, const TFileDialogSpec& spec, bool save) {
  QFileDialog dialog(parent, QString::fromStdString(spec.Title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(QtFileFilter(spec.Filter));
  QString suffix = QString::fromStdString(spec.DefaultExt);
  while (suffix.startsWith('*') || suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!spec.InitialPath.empty()) {
    const QFileInfo initial(QString::fromStdString(spec.InitialPath));
    dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

TOfflinePickers QtOfflinePickers(QWidget* parent) {
  TOfflinePickers pickers;
  pickers.Folder = [parent](const std::string& title) -> std::optional<std::string> {
    const QString folder = QFileDialog::getExistingDirectory(parent, QString::fromStdString(title));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  };
  pickers.OpenFiles = [parent](const std::string& title, const std::string& filter) {
    std::vector<std::string> names;
    for (const QString& name : QFileDialog::getOpenFileNames(parent, QString::fromStdString(title), QString(),
                                                             QtFileFilter(filter)))
      names.push_back(name.toStdString());
    return names;
  };
  pickers.OpenFile = [parent](const TFileDialogSpec& spec) { return FileDialog(parent, spec, false); };
  pickers.SaveFile = [parent](const TFileDialogSpec& spec) { return FileDialog(parent, spec, true); };
  return pickers;
}

}  // namespace till
