/*
 * Translates the server core's English texts for display. HubErrorText cuts a failure text into
 * lines and passes each to Line. Line tries the patterns of kErrorPatterns in order, and the first
 * whose fixed parts frame the line supplies its translation, with the framed part filled in.
 * CodeTableCaption looks a name up in the status window's translation context.
 */
#include "server/gui/hub_texts.h"

#include <QCoreApplication>
#include <QStringList>

#include "server/line/comm_error.h"
#include "server/line/test_engine.h"

namespace till::hub::gui {
namespace {

// The failures' patterns, "%s" standing for a port, a device, a file or the system's reason.
const char* const kErrorPatterns[] = {
    QT_TRANSLATE_NOOP("HubErrors", "Port %s already taken!"),
    QT_TRANSLATE_NOOP("HubErrors", "Unable to open port %s!"),
    QT_TRANSLATE_NOOP("HubErrors", "Unable to configure port %s!"),
    QT_TRANSLATE_NOOP("HubErrors", "Port not open %s!"),
    QT_TRANSLATE_NOOP("HubErrors", "Cannot use the settings file %s"),
    QT_TRANSLATE_NOOP("HubErrors", "Socket error: %s"),
    QT_TRANSLATE_NOOP("HubErrors", "Bind error: %s"),
    QT_TRANSLATE_NOOP("HubErrors", "Listen error: %s"),
    QT_TRANSLATE_NOOP("HubErrors", "Communication object not assigned"),
};
static_assert(kPortTaken == "Port %s already taken!" && kPortOpenFailed == "Unable to open port %s!" &&
                  kPortConfigFailed == "Unable to configure port %s!" &&
                  kPortNotOpen == "Port not open %s!" &&
                  kNoLinkAssigned == "Communication object not assigned",
              "the translated patterns follow the line's texts");

// For "Unable to open port COM3!" the head is "Unable to open port ", the tail "!" and the part
// "COM3", which replaces the "%s" of the translated pattern.
QString Line(const QString& line) {
  for (const char* pattern : kErrorPatterns) {
    const QString source = QString::fromUtf8(pattern);
    const qsizetype at = source.indexOf(QStringLiteral("%s"));
    const QString translated = QCoreApplication::translate("HubErrors", pattern);
    // A pattern without "%s" must equal the whole line.
    if (at < 0) {
      if (line == source) return translated;
      continue;
    }
    const QString head = source.left(at);
    const QString tail = source.mid(at + 2);
    // The length check keeps head and tail from overlapping on a line too short to hold both.
    if (line.size() < head.size() + tail.size() || !line.startsWith(head) || !line.endsWith(tail)) continue;
    const QString part = line.mid(head.size(), line.size() - head.size() - tail.size());
    QString out = translated;
    const qsizetype slot = out.indexOf(QStringLiteral("%s"));
    // A translation that lacks "%s" cannot carry the part, so the line is returned in English.
    return slot < 0 ? line : out.replace(slot, 2, part);
  }
  return line;
}

}  // namespace

QString CodeTableCaption(const std::string& name) {
  // The names' translations live with the status window's words, which showed them first.
  return QCoreApplication::translate("TfmEcrSrvStatus", name.c_str());
}

QString HubErrorText(const std::string& text) {
  QStringList lines = QString::fromStdString(text).split('\n');
  for (QString& l : lines) {
    // A trailing carriage return is taken off before matching and put back after, so texts
    // separated by "\r\n" keep their line ends.
    const bool cr = l.endsWith('\r');
    if (cr) l.chop(1);
    l = Line(l) + (cr ? QStringLiteral("\r") : QString());
  }
  return lines.join('\n');
}

}  // namespace till::hub::gui
