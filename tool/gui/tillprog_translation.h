#pragma once
// Tillprog's interface texts in the user's language. The pages' captions, actions, column titles
// and messages are plain texts of the Qt-free core; the views look each up here, in context
// "Tillprog" of the Qt Linguist file tillprog_<language>.qm beside the program. A text without
// a translation shows as it is (English).
//
// Texts that the core builds from a pattern and numbers or names ("Read item line 5 of 7500",
// "ECR server: 10.0.0.5:4999") are translated through their pattern: the pattern is the source
// text in the Linguist file, and the numbers and names go into the translated pattern in the same
// order. A message of several lines is translated line by line when the whole has no translation.
#include <QString>
#include <string>
#include <vector>

class QCoreApplication;
class QLocale;

namespace till::prog {

QString TrText(const std::string& text);
QString TrText(const char* text);

// The patterns of the built texts ("%d", "%lld" a whole number, "%s" any text), as the
// Linguist file holds them.
const std::vector<std::string>& TranslatedPatterns();

// Loads and installs the translation the locale asks for from the folder; false when there is
// none (the interface stays English).
bool InstallTillprogTranslation(QCoreApplication& app, const QLocale& locale, const QString& folder);

}  // namespace till::prog
