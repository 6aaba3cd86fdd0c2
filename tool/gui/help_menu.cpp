/*
 * Builds the manual's address from the executable's location and the help language, and adds the
 * current page's anchor when there is one. It also places a "Contents" action with an
 * application-wide F1 shortcut at the top of the Help menu.
 */
#include "tool/gui/help_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenu>
#include <QUrl>

#include "common/log_file.h"
#include "common/program_files.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/shell/help_topic.h"

namespace till::prog {

QString ManualUrl(const QString& pageCaption) {
  const std::filesystem::path exe = QCoreApplication::applicationFilePath().toStdString();
  const std::filesystem::path file = HelpFileFor(ProgramDocBase(exe, "tillprog"), HelpLanguage());
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  const std::string anchor = HelpAnchor(pageCaption.toStdString());
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  return url.toString();
}

void AddManualToHelpMenu(QMenu* helpMenu, std::function<QString()> currentPage) {
  auto* contents = new QAction(TrText("Contents"), helpMenu);
  contents->setShortcut(QKeySequence(Qt::Key_F1));
  contents->setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(contents, &QAction::triggered, helpMenu, [currentPage] {
    const QString url = ManualUrl(currentPage ? currentPage() : QString());
    // A failure to open the address is only written to the log.
    if (!QDesktopServices::openUrl(QUrl(url))) WriteLog("Cannot open the manual " + url.toStdString());
  });
  const QList<QAction*> existing = helpMenu->actions();
  helpMenu->insertAction(existing.isEmpty() ? nullptr : existing.first(), contents);
  // Existing entries are pushed below the new action and a separator; an empty menu gets just the
  // action.
  if (!existing.isEmpty()) helpMenu->insertSeparator(existing.first());
}

}  // namespace till::prog
