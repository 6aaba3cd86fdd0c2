#include "tool/gui/tillprog_translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace till::prog {

QString TrText(const char* text) { return QCoreApplication::translate("Tillprog", text); }

QString TrText(const std::string& text) { return TrText(text.c_str()); }

bool InstallTillprogTranslation(QCoreApplication& app, const QLocale& locale, const QString& folder) {
  auto* translator = new QTranslator(&app);
  // tillprog_bg_BG.qm, then tillprog_bg.qm.
  if (!translator->load(locale, "tillprog", "_", folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace till::prog
