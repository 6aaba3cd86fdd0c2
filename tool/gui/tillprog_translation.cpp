/*
 * Translates interface texts through the Qt translator in context "Tillprog", and falls back to
 * pattern matching for texts the core builds from numbers and names. TrText first asks for an
 * exact translation. Only when a translator is installed and that lookup returns the source
 * unchanged does it call TrLine, once per line for a multi-line text. TrLine tries the expressions
 * that MakePatterns builds once from kPatterns, most literal text first, and Fill puts the
 * captured parts into the translated pattern. Only InstallTillprogTranslation sets gTranslated, so
 * the pattern path stays off until a translation has loaded.
 */
#include "tool/gui/tillprog_translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <algorithm>

namespace till::prog {
namespace {

// The core's built texts, by their patterns. A line is matched against the longest patterns
// first, so that "Read item %d of %d" wins over "Read item %s".
const char* const kPatterns[] = {
    // Progress statuses of the workers.
    QT_TRANSLATE_NOOP("Tillprog", "Read operator %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write operator %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read department row %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write department row %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read discount row %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write discount row %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read table %d row %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write table %d row %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read item line %d of %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write item line %d of %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read items %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read item %d of %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write item %d of %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Delete item %d of %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read item %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Write item %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Delete item %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Report item line %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read report of item %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write Line: %d from: %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read %d item lines from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Wrote %d item lines to ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "ECR %d does not answer (code %d), still trying: %d tries"),
    QT_TRANSLATE_NOOP("Tillprog", "ECR %d refuses the block (code %d), still trying: %d tries"),
    // The jobs the pages start.
    QT_TRANSLATE_NOOP("Tillprog", "Read operators from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write operators into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read department from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write department into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read discounts from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write discounts into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read payments from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write payments into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read cliche from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write cliche into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read barcode mask from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write barcode mask into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write logo into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read items report from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read ALL item lines from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read selected item lines from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write ALL item lines into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read ALL items from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read selected items from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Read current item from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write ALL items into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write selected items into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Write current item into ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Delete ALL items from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Delete selected items from ECR %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Delete current item from ECR %d"),
    // The progress dialog's figures and the main window's status panel.
    QT_TRANSLATE_NOOP("Tillprog", "%d of %d (%d%%)"),
    QT_TRANSLATE_NOOP("Tillprog", "elapsed %s"),
    QT_TRANSLATE_NOOP("Tillprog", "elapsed %s, %s per s"),
    QT_TRANSLATE_NOOP("Tillprog", "elapsed %s, %s left"),
    QT_TRANSLATE_NOOP("Tillprog", "elapsed %s, %s per s, %s left"),
    QT_TRANSLATE_NOOP("Tillprog", "ECR Log. No: %d    ECR Server IP: %s    ECR Server Port: %d"),
    QT_TRANSLATE_NOOP("Tillprog", "%d x %d dots, %d black; at most %d in one line (the printer's limit: %d)"),
    QT_TRANSLATE_NOOP("Tillprog", "Connecting to %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Getting %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Putting %s"),
    // Lines of the messages.
    QT_TRANSLATE_NOOP("Tillprog", "Error code: %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Error: %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Error in COP_REQUEST: %d"),
    QT_TRANSLATE_NOOP("Tillprog", "ECR server: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "SET: %d Command: %d Error code: %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Block to ECR: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Block from ECR: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "ECR %d refused the same block %d times; sending it again cannot succeed."),
    QT_TRANSLATE_NOOP("Tillprog",
                      "ECR %d does not answer (code %d): gave up after %d tries in %lld seconds."),
    QT_TRANSLATE_NOOP("Tillprog", "Valid values are between %d and %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Valid department is: %d - %d"),
    QT_TRANSLATE_NOOP("Tillprog", "Valid price type is in range %lld - %lld"),
    QT_TRANSLATE_NOOP("Tillprog", "Not valid PLU code: %lld"),
    QT_TRANSLATE_NOOP("Tillprog", "Go to line number (%d - %d):"),
    QT_TRANSLATE_NOOP("Tillprog", "Empty %s table ?"),
    QT_TRANSLATE_NOOP("Tillprog", "Search string '%s' not found"),
    QT_TRANSLATE_NOOP("Tillprog", "Are you sure you want to delete the file %s on the FTP server?"),
    // The offline path: command file lines and file errors.
    QT_TRANSLATE_NOOP("Tillprog", "Logical number of ECR: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Execute the file: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Result file: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Print of text: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Name of command file: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "The file: %s not exists!"),
    QT_TRANSLATE_NOOP("Tillprog", "File: %s not found!"),
    QT_TRANSLATE_NOOP("Tillprog", "File name: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Cannot copy file: %s"),
    QT_TRANSLATE_NOOP("Tillprog", "Cannot delete file: %s"),
};

// Recognises the four placeholder forms the table uses: %lld, %d, %s and the escaped %%.
// MakePatterns and Fill share this one expression, so both split a pattern at the same places.
const QRegularExpression& Placeholder() {
  static const QRegularExpression re("%(?:lld|d|s|%)");
  return re;
}

// One kPatterns entry in a form that can be matched. Source is the untranslated pattern and serves
// as the lookup key, Match is the anchored expression for a concrete line, and Literal is the sort
// key that puts more specific patterns first.
struct Pattern {
  QString Source;
  QRegularExpression Match;
  int Literal = 0;  // characters outside the placeholders
};

std::vector<Pattern> MakePatterns() {
  std::vector<Pattern> patterns;
  for (const char* text : kPatterns) {
    const QString source = QString::fromUtf8(text);
    QString re = "^";
    int literal = 0;
    qsizetype from = 0;
    for (auto it = Placeholder().globalMatch(source); it.hasNext();) {
      const auto m = it.next();
      const QString before = source.mid(from, m.capturedStart() - from);
      re += QRegularExpression::escape(before);
      literal += int(before.size());
      const QString p = m.captured();
      // %% stands for a literal percent sign, %s captures any text, and %d or %lld capture an
      // integer that may be negative. Each capture becomes one part for Fill, in placeholder
      // order.
      re += p == "%%" ? QStringLiteral("%") : p == "%s" ? QStringLiteral("(.*)") : QStringLiteral("(-?\\d+)");
      from = m.capturedEnd();
    }
    // Anchoring both ends means the whole line must match, so "Read item %s" cannot claim only the
    // start of a longer text.
    re += QRegularExpression::escape(source.mid(from)) + "$";
    // Example: "Read item %d of %d" has 10 + 4 = 14 literal characters and "Read item %s" only 10,
    // so the first is tried first for "Read item 5 of 7".
    literal += int(source.size() - from);
    // DotMatchesEverythingOption lets a %s part span a line break.
    patterns.push_back(
        {source, QRegularExpression(re, QRegularExpression::DotMatchesEverythingOption), literal});
  }
  // stable_sort keeps table order among patterns with equal literal length, so the earlier entry
  // wins a tie.
  std::stable_sort(patterns.begin(), patterns.end(),
                   [](const Pattern& a, const Pattern& b) { return a.Literal > b.Literal; });
  return patterns;
}

// The parts into the translated pattern, in order; the English line when the translation does
// not take as many parts (a broken translation must not lose a number).
QString Fill(const QString& translated, const QStringList& parts, const QString& line) {
  QString out;
  qsizetype from = 0;
  int next = 0;
  // Walks the placeholders of the translated text, not the English one, so a translation may
  // reword the text around them. The placeholder kind is not checked; each one simply takes the
  // next captured part.
  for (auto it = Placeholder().globalMatch(translated); it.hasNext();) {
    const auto m = it.next();
    out += translated.mid(from, m.capturedStart() - from);
    if (m.captured() == "%%") {
      out += QChar('%');
    } else {
      // With more placeholders than parts, returning the English line keeps every number visible
      // instead of leaving a gap.
      if (next >= parts.size()) return line;
      out += parts[next++];
    }
    from = m.capturedEnd();
  }
  // Fewer placeholders than parts would drop a part, so the English line is used here too.
  // Example: the parts "5" and "7500" need exactly two placeholders other than %%.
  if (next != parts.size()) return line;
  return out + translated.mid(from);
}

QString TrLine(const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  const QString exact = QCoreApplication::translate("Tillprog", utf8.constData());
  // An exact translation wins. A blank line is returned as the lookup gave it, without the pattern
  // search.
  if (exact != line || line.trimmed().isEmpty()) return exact;
  // Built on the first call only; a function-local static is initialised once, even when several
  // threads call at the same time.
  static const std::vector<Pattern> patterns = MakePatterns();
  for (const Pattern& p : patterns) {
    const auto m = p.Match.match(line);
    if (!m.hasMatch()) continue;
    const QString translated = QCoreApplication::translate("Tillprog", p.Source.toUtf8().constData());
    // The first matching pattern decides the result. If that pattern has no translation, the line
    // stays English and shorter patterns are not tried.
    if (translated == p.Source) return line;
    QStringList parts = m.capturedTexts();
    // Captured text 0 is the whole line, so only the groups after it are parts.
    parts.removeFirst();
    return Fill(translated, parts, line);
  }
  return line;
}

// Set only by a successful InstallTillprogTranslation. While it is false, TrText does the plain
// lookup and skips the per-line and pattern work.
bool gTranslated = false;

}  // namespace

QString TrText(const char* text) {
  const QString whole = QCoreApplication::translate("Tillprog", text);
  if (!gTranslated) return whole;
  const QString source = QString::fromUtf8(text);
  // A translation of the whole text, even of a multi-line message, takes precedence over
  // line-by-line matching.
  if (whole != source) return whole;
  if (!source.contains('\n')) return TrLine(source);
  // Line by line, each line's "\r" kept with it.
  QStringList lines = source.split('\n');
  for (QString& l : lines) {
    // The "\r" is taken off before matching because each pattern ends at "$" right after its last
    // literal. It is put back afterwards so CRLF messages keep their line ends.
    const bool cr = l.endsWith('\r');
    if (cr) l.chop(1);
    l = TrLine(l) + (cr ? QStringLiteral("\r") : QString());
  }
  return lines.join('\n');
}

QString TrText(const std::string& text) { return TrText(text.c_str()); }

const std::vector<std::string>& TranslatedPatterns() {
  // Copied once into std::string values, so callers get the source texts exactly as the Linguist
  // file holds them, in table order rather than the sorted matching order.
  static const std::vector<std::string> all(std::begin(kPatterns), std::end(kPatterns));
  return all;
}

bool InstallTillprogTranslation(QCoreApplication& app, const QLocale& locale, const QString& folder) {
  // The translator is parented to the application, which then owns it. On a load failure it is
  // deleted here, so nothing is left installed.
  auto* translator = new QTranslator(&app);
  // tillprog_bg_BG.qm, then tillprog_bg.qm.
  if (!translator->load(locale, "tillprog", "_", folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  gTranslated = true;
  return true;
}

}  // namespace till::prog
