#pragma once
// Tillprog's interface texts in the user's language. The pages' captions, actions, column titles
// and messages are plain texts of the Qt-free core; the views look each up here, in context
// "Tillprog" of the Qt Linguist file tillprog_<language>.qm beside the program. A text without
// a translation shows as it is (English).
#include <QString>
#include <string>

class QCoreApplication;
class QLocale;

namespace till::prog {

QString TrText(const std::string& text);
QString TrText(const char* text);

// Loads and installs the translation the locale asks for from the folder; false when there is
// none (the interface stays English).
bool InstallTillprogTranslation(QCoreApplication& app, const QLocale& locale, const QString& folder);

}  // namespace till::prog
