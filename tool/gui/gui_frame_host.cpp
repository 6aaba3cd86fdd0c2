/*
 * Implements the desktop side of IFrameHost with Qt. File and folder dialogs, input boxes and
 * picture loading run over the window given by SetWindow, which also becomes the progress runner's
 * owner. The connection and the item-line count are read from and written to the main logic given
 * by SetLogic. Without that logic, an empty connection and a default of 2400 lines are used, and
 * changes are dropped. QtFileFilter converts the pages' pipe-separated filter strings into Qt's
 * name-filter syntax.
 */
#include "tool/gui/gui_frame_host.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QStringList>
#include <stdexcept>

#include "common/message_box.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/shell/main_logic.h"

namespace till::prog {

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList entries;
  // The parts are taken as pairs of description and patterns; a trailing description without
  // patterns is ignored.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // A description that already ends with its patterns in parentheses gets ours instead.
    if (description.endsWith(')')) {
      const int open = description.lastIndexOf('(');
      // An opening parenthesis at position 0 leaves the whole description as it is.
      if (open > 0) description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      // Each pattern is added as written, in lower case and in upper case, without duplicates, so
      // "*.txt" gives "*.txt *.TXT".
      for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
        if (!patterns.contains(variant)) patterns << variant;
    }
    entries << description + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

void GuiFrameHost::SetWindow(QWidget* window) {
  window_ = window;
  runner_.SetOwner(window);
}

EcrConnection GuiFrameHost::Connection() const { return logic_ ? logic_->Connection() : EcrConnection{}; }

std::optional<std::string> QtFileDialog(QWidget* parent, const TFileDialogRequest& request, bool save) {
  QFileDialog dialog(parent, TrText(request.Title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(QtFileFilter(request.Filter));
  QString suffix = QString::fromStdString(request.DefaultExt);
  while (suffix.startsWith('*') || suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!request.InitialPath.empty()) {
    const QFileInfo initial(QString::fromStdString(request.InitialPath));
    // The directory and the file name are set separately so that the dialog opens in that folder
    // with the name preselected.
    dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> GuiFrameHost::SaveFileName(const TFileDialogRequest& request) {
  return QtFileDialog(window_, request, true);
}

std::optional<std::string> GuiFrameHost::OpenFileName(const TFileDialogRequest& request) {
  return QtFileDialog(window_, request, false);
}

std::optional<std::string> GuiFrameHost::InputText(const std::string& title, const std::string& prompt,
                                                   const std::string& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(
      window_, title.empty() ? QString::fromStdString(ApplicationTitle()) : TrText(title), TrText(prompt),
      QLineEdit::Normal, QString::fromStdString(value), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<std::string> GuiFrameHost::FolderName(const std::string& title) {
  const QString folder = QFileDialog::getExistingDirectory(window_, TrText(title));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

TPixelImage GuiFrameHost::LoadPicture(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull()) throw std::runtime_error(reader.errorString().toStdString());
  // Converting to ARGB32 makes each scan line a run of QRgb values, which are copied row by row
  // into Pixels.
  image = image.convertToFormat(QImage::Format_ARGB32);
  TPixelImage picture;
  picture.Width = image.width();
  picture.Height = image.height();
  picture.Pixels.reserve(std::size_t(picture.Width) * std::size_t(picture.Height));
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    picture.Pixels.insert(picture.Pixels.end(), line, line + image.width());
  }
  return picture;
}

int GuiFrameHost::ItemLinesCount() const { return logic_ ? logic_->Settings.ItemLinesCount : 2400; }

void GuiFrameHost::SetItemLinesCount(int count) {
  if (!logic_) return;
  logic_->Settings.ItemLinesCount = count;
  // The new count is saved straight away.
  logic_->SaveSettings();
}

}  // namespace till::prog
