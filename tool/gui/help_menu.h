#pragma once
// Tillprog's user manual: "Contents" (F1) at the top of the Help menu opens the manual of the
// user's language in the browser, at the section of the current page.
#include <QString>
#include <functional>

class QMenu;

namespace till::prog {

// currentPage gives the caption of the current page (empty when there is none).
void AddManualToHelpMenu(QMenu* helpMenu, std::function<QString()> currentPage);

// The manual's address for a page caption: the file of HelpFileFor with the page's anchor.
QString ManualUrl(const QString& pageCaption);

}  // namespace till::prog
