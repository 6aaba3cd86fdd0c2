/*
 * Holds the Language Selection dialog and the helpers that find the language and help files. The
 * dialog reads the active language from TLanguageSelection and shows its flag and name. It fills a
 * combo, sorted by translated name, with the available languages, each item carrying its
 * abbreviation as data. On OK the chosen abbreviation goes to TLanguageSelection::Apply. The
 * outcome decides the message, whether the dialog closes, and whether the user is offered to quit
 * so that the next start loads the new language.
 */
#include "server/gui/language_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "common/log_file.h"
#include "common/program_files.h"
#include "server/gui/flag_pictures.h"
#include "server/gui/hub_dialogs.h"

namespace till::hub::gui {
namespace {

// Converts a UTF-8 std::string to a QString.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The known languages' names, so that the translation carries them.
[[maybe_unused]] const char* const kLanguageNames[] = {
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Bulgarian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Czech"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Danish"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "German"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Greek"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "English (United States)"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "English (United Kingdom)"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Spanish"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Estonian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Finnish"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "French"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Croatian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Hungarian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Italian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Lithuanian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Latvian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Macedonian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Mongolian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Dutch"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Norwegian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Polish"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Portuguese (Brazil)"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Portuguese (Portugal)"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Romanian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Russian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Slovak"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Slovenian"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Serbian (Cyrillic)"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Serbian (Latin)"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Swedish"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Turkish"),
    QT_TRANSLATE_NOOP("till::hub::gui::TfmLanguage", "Ukrainian"),
};

}  // namespace

// ProgramDataBase applied to the running binary's path.
std::filesystem::path HubExecutable() {
  return ProgramDataBase(QCoreApplication::applicationFilePath().toStdString());
}

std::filesystem::path HubHelpFile() {
  // The selection also gets the program's doc base for "tillhub"; HelpFile answers for the active
  // language.
  const TLanguageSelection languages(
      HubExecutable(), TLanguageSelection::DefaultSettingsFile(),
      ProgramDocBase(QCoreApplication::applicationFilePath().toStdString(), "tillhub"));
  return languages.HelpFile();
}

void OpenHubHelp() {
  const std::filesystem::path help = HubHelpFile();
  // A failure to hand the file to the desktop is only logged; the user sees no message.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(help.string())))) {
    WriteLog("Cannot open the help file " + help.string());
  }
}

// Finds the abbreviation among KnownLanguages and translates its English name in this class's
// context, where kLanguageNames registers the names. An unknown abbreviation is shown as it
// stands.
QString TfmLanguage::LanguageName(const std::string& abbrev) {
  for (const TLanguage& l : TLanguageSelection::KnownLanguages()) {
    if (l.Abbrev == abbrev) return tr(l.Name.c_str());
  }
  return Q(abbrev);
}

TfmLanguage::TfmLanguage(QWidget* parent, std::filesystem::path executable,
                         std::filesystem::path settingsFile)
    : QDialog(parent),
      languages_(std::make_unique<TLanguageSelection>(std::move(executable), std::move(settingsFile))) {
  setObjectName("fmLanguage");
  setWindowTitle(tr("Language Selection"));

  auto* active = new QGroupBox(tr("Active Language"), this);
  imgActive = new QLabel(active);
  imgActive->setObjectName("imgActive");
  // Index 0 gives a blank picture.
  imgActive->setPixmap(FlagPicture(languages_->ActiveFlag()));
  lblActive = new QLabel(active);
  lblActive->setObjectName("lblActive");
  lblActive->setText(languages_->Active().empty()
                         ? tr("No Active Language")
                         : tr("Active Language: %1").arg(LanguageName(languages_->Active())));
  auto* activeLayout = new QHBoxLayout(active);
  activeLayout->addWidget(imgActive);
  activeLayout->addWidget(lblActive, 1);

  auto* selected = new QGroupBox(tr("Selected Language"), this);
  cbLanguages = new QComboBox(selected);
  cbLanguages->setObjectName("cbLanguages");
  for (const TLanguage& l : languages_->Available()) {
    cbLanguages->addItem(LanguageName(l.Abbrev), Q(l.Abbrev));
  }
  // The sort runs after filling, so the current row is then found by its data, not by position.
  cbLanguages->model()->sort(0);  // by the name the user reads
  // If the active language is not among the available ones, findData gives -1 and no row is
  // selected, so OK sees an empty abbreviation.
  cbLanguages->setCurrentIndex(cbLanguages->findData(Q(languages_->Active())));
  imgSelected = new QLabel(selected);
  imgSelected->setObjectName("imgSelected");
  auto* buttons = new QDialogButtonBox(selected);
  QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  ok->setDefault(true);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmLanguage::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfmLanguage::reject);
  auto* choice = new QHBoxLayout;
  choice->addWidget(cbLanguages, 1);
  choice->addWidget(imgSelected);
  auto* selectedLayout = new QVBoxLayout(selected);
  selectedLayout->addLayout(choice);
  selectedLayout->addWidget(buttons);

  // Connected after the current row is set, so the first flag is drawn by the explicit call below.
  connect(cbLanguages, &QComboBox::currentIndexChanged, this, [this] { ShowSelectedFlag(); });
  ShowSelectedFlag();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(active);
  layout->addWidget(selected);
  setMinimumWidth(340);
}

TfmLanguage::~TfmLanguage() = default;

void TfmLanguage::ShowSelectedFlag() {
  imgSelected->setPixmap(
      FlagPicture(TLanguageSelection::FlagIndex(cbLanguages->currentData().toString().toStdString())));
}

QString TfmLanguage::OutcomeText(const TLanguageOutcome& outcome, const std::string& abbrev) const {
  // The chosen language's resource file, named in the not-found and not-a-resource messages.
  const QString file = Q(languages_->ResourceFile(abbrev).string());
  switch (outcome.Result) {
    case TLanguageResult::Stored:
      return tr(
          "Language changed.\r\nThe program needs restart for chages to take effect.\r\n"
          "Close program now?");
    case TLanguageResult::NotFound: return tr("%1\r\nnot found").arg(file);
    case TLanguageResult::WriteFailed: return tr("Unable to open created Reg Key");
    case TLanguageResult::NotResource: return tr("%1\r\nis not a resource file").arg(file);
    case TLanguageResult::Failed: return tr("ERROR");
    // Same has no message, so accept shows nothing for it.
    case TLanguageResult::Same: break;
  }
  return {};
}

void TfmLanguage::accept() {
  // Without any language file nothing can be chosen; OK then only closes.
  const std::string abbrev = cbLanguages->currentData().toString().toStdString();
  // Empty data means no row is selected.
  if (abbrev.empty()) return QDialog::accept();
  // Only changes that TLanguageSelection marks ask first. Answering No leaves the dialog open with
  // nothing applied.
  if (languages_->NeedsConfirmation(abbrev) && !AskYesNo(this, tr("Are sure you want to change language?"))) {
    return;
  }
  const TLanguageOutcome outcome = languages_->Apply(abbrev);
  const QString text = OutcomeText(outcome, abbrev);
  // The dialog closes before the question, which is asked over its parent. A Yes queues the quit,
  // so it runs after this call has returned to the event loop.
  if (outcome.AskClose) {
    QDialog::accept();
    // The tray program runs its close sequence when the application is asked to quit.
    if (AskYesNo(parentWidget(), text)) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return;
  }
  // Other outcomes show their message, if any. The dialog stays open unless the outcome says to
  // close it, so the user can pick again.
  if (!text.isEmpty()) ShowWarning(this, text);
  if (outcome.CloseDialog) QDialog::accept();
}

}  // namespace till::hub::gui
