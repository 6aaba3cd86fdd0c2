/*
 * A modal editor for the text the ECR prints. It uses a fixed-pitch, unwrapped QPlainTextEdit, and
 * eventFilter puts each key press to TfmPrintTextLogic before the editor sees it. SaveText asks
 * the save picker for a name, writes the lines through the same logic, and records the path before
 * accepting.
 */
#include "tool/gui/print_text_dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

TfmPrintText::TfmPrintText(int lineWidth, TOfflinePickers pickers, QWidget* parent)
    : QDialog(parent), logic_(lineWidth), pickers_(std::move(pickers)) {
  setWindowTitle(TrText("Editing the text to be printed by the ECR"));
  mText = new QPlainTextEdit(this);
  mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mText->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The dialog filters the editor's events, so a refused key never reaches the editor.
  mText->installEventFilter(this);
  btnSave = new QPushButton(TrText("Save"), this);
  btnCancel = new QPushButton(TrText("Cancel"), this);
  connect(btnSave, &QPushButton::clicked, this, &TfmPrintText::SaveText);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mText, 1);
  layout->addLayout(buttons);
  // Wide enough for a printed line and a little more.
  const int charWidth = mText->fontMetrics().horizontalAdvance('M');
  // For example, a charWidth of 8 and lineWidth 32 give 8 * 38 = 304, and the floor raises that to
  // 320.
  resize(std::max(320, charWidth * (lineWidth + 6)), 360);
}

bool TfmPrintText::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mText && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Each key maps to one char for the logic: Backspace is '\b', Return or Enter is '\r',
    // printable ASCII stays itself and any other printable char is 'x'. Keys left at 0, such as
    // arrows or Delete, are not checked.
    char typed = 0;
    if (key->key() == Qt::Key_Backspace)
      typed = '\b';
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      typed = '\r';
    else if (!text.isEmpty() && text.at(0).isPrint())
      typed = text.at(0).unicode() < 128 ? text.at(0).toLatin1() : 'x';
    if (typed != 0) {
      // The length is that of the cursor's current line (its block), not of the whole text.
      const int length = mText->textCursor().block().text().size();
      if (!logic_.AcceptKey(length, typed)) {
        QApplication::beep();
        // Returning true swallows the refused key after the beep.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmPrintText::SaveText() {
  std::vector<std::string> lines;
  for (const QString& line : mText->toPlainText().split('\n')) lines.push_back(line.toStdString());
  // Text ending in a newline splits into a trailing empty element, and dropping it keeps that
  // final newline from becoming an empty printed line.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (;;) {
    const auto path =
        pickers_.SaveFile ? pickers_.SaveFile({"Save", "Text file|*.txt", "TXT", ""}) : std::nullopt;
    if (!path) return;
    try {
      if (!logic_.Save(*path, lines)) continue;  // "PRN" names the printer: ask again
    } catch (const std::exception& e) {
      // A write error shows its message and returns with the dialog still open and savedPath_
      // unset.
      ShowMessageBox(e.what(), mkError);
      return;
    }
    // savedPath_ is set only here, after a successful Save, so SavedPath stays empty after Cancel
    // or an error.
    savedPath_ = *path;
    accept();
    return;
  }
}

}  // namespace till::prog
