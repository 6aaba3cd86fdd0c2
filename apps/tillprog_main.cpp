// tillprog: the ECR programming tool's desktop window.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "common/message_box.h"
#include "common/program_files.h"
#include "common/version.h"
#include "tool/gui/access_key_filter.h"
#include "tool/gui/create_cmd_file_dialog.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/ftp_download_dialog.h"
#include "tool/gui/ftp_listing_frame.h"
#include "tool/gui/main_window.h"
#include "tool/gui/qt_message_box.h"
#include "tool/gui/small_progress_form.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/shell/ecr_model.h"
#include "tool/tables/logo_frame.h"

namespace {

void Usage(std::ostream& out) {
  out << "Usage: tillprog [--home DIR]\n"
         "\n"
         "  --home DIR   keep the settings file (tillprog.INI) in DIR instead of beside the program\n"
         "  --help       show this text\n"
         "  --version    show the version\n";
}

// For the progress dialog's picture: a read in the middle of its 7500 item lines, long enough running for a
// rate and an estimate.
class ShowcaseJob : public till::prog::TSmProgressThread {
 public:
  static constexpr const char* kShownStatus = "Read item line 1201 of 7500";

  void DoWork() override {
    for (int line = 1; line <= 1200 && !Terminated(); ++line) SetStatus("Read item line", line, 7500);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    SetStatus(kShownStatus, 1201, 7500);
    while (!Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
};

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name + ".png");
  const bool saved = widget.grab().save(path);
  std::cerr << (saved ? "saved " : "could not save ") << path.toStdString() << "\n";
  return saved;
}

// The create dialog with a built set (from table command files in a temporary folder) and the
// FTP browser of the download dialog with a listing as a server would give it.
bool ShootOfflineDialogs(till::prog::TfmMain& window, const QString& folder) {
  bool ok = true;
  window.SwitchModel(till::prog::FindEcrModel("KL-200"));
  QTemporaryDir pages;
  const std::filesystem::path src = pages.path().toStdString();
  for (const auto& [name, text] :
       {std::pair{"OPER.txt", ".RO\r\nR2;0;\r\n"}, std::pair{"PLU.txt", "W1;1;Bread;\r\n"},
        std::pair{"DEP.txt", ".RDP\r\nR16;0;\r\n"}}) {
    std::ofstream(src / name, std::ios::binary) << text;
  }
  {
    till::prog::TfmCreateCmdFile dialog(till::prog::CmdSetKind::General, window.OfflineSetup(), &window);
    dialog.show();
    dialog.eSerial->setText("123");
    dialog.Logic().SetSerial("123");
    dialog.Logic().AddFiles(1, {src / "PLU.txt"});
    dialog.Logic().AddFiles(2, {src / "OPER.txt", src / "DEP.txt"});
    for (int i = 0; i < 4; ++i) dialog.NextPage();
    dialog.CreateCommandFile();
    dialog.Logic().InsertStop();
    dialog.Refresh();
    QApplication::processEvents();
    ok = Save(dialog, folder, "tillprog-create-cmd-file") && ok;
  }
  {
    till::prog::TfmDownloadRsp dialog({"ftp.example.com", "ecr", "secret"}, 1, window.Pickers, &window);
    dialog.show();
    till::prog::TfrmFTPListing& browser = *dialog.Browser;
    const auto listing = till::prog::BuildListing(
        {"drwxr-xr-x   2 ecr ecr 4096 Mar 01 09:12 shop1", "drwxr-xr-x   2 ecr ecr 4096 Mar 02 17:40 shop2",
         "-rw-r--r--   1 ecr ecr   58 Mar 03 18:05 RSP_000123.RSP",
         "-rw-r--r--   1 ecr ecr  911 Mar 03 18:05 CMD_000123.CMD",
         "-rw-r--r--   1 ecr ecr   40 Mar 04 18:11 RSP_PRG_000007.RSP"},
        true);
    // A picture of the listing only: the browser is not connected, so its list is enabled here.
    for (const auto& entry : listing) {
      new QTreeWidgetItem(browser.lvFiles,
                          {QString::fromStdString(entry.name), QString::number(entry.size),
                           till::prog::TrText(entry.TypeText()), QString::fromStdString(entry.modified)});
    }
    browser.lvFiles->setEnabled(true);
    QApplication::processEvents();
    ok = Save(dialog, folder, "tillprog-ftp-browser") && ok;
  }
  return ok;
}

// The logo page of the KL-200 with a picture loaded: the printer's frame and the dot count.
bool ShootLogoPage(till::prog::TfmMain& window, const QString& folder) {
  window.SwitchModel(till::prog::FindEcrModel("KL-200"));
  for (int page = 0; page < window.PageCount(); ++page) {
    auto* logo = dynamic_cast<till::prog::TfrmFrameLogo*>(&window.ViewAt(page)->Frame());
    if (!logo) continue;
    window.PageControl->setCurrentIndex(page);
    QTemporaryDir dir;
    QImage picture(300, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setFont(QFont("DejaVu Sans", 28, QFont::Bold));
    painter.drawText(picture.rect(), Qt::AlignCenter, "TILL SHOP");
    painter.end();
    const QString path = QDir(dir.path()).filePath("logo.png");
    picture.save(path);
    logo->LoadPicture(path.toStdString());
    window.ViewAt(page)->Reload();
    QApplication::processEvents();
    return Save(window, folder, "tillprog-logo");
  }
  return false;
}

// Pictures of the window with a few models and of the progress dialog, for the documentation.
int TakeScreenshots(till::prog::TfmMain& window, const QString& folder) {
  QDir().mkpath(folder);
  bool ok = true;
  window.show();
  for (const char* name : {"VX-25RS", "KL-200", "VX-25"}) {
    window.SwitchModel(till::prog::FindEcrModel(name));
    QApplication::processEvents();
    QString file = QString("tillprog-") + name;
    file.replace(' ', '-');
    ok = Save(window, folder, file) && ok;
  }
  ok = ShootLogoPage(window, folder) && ok;
  ShowcaseJob job;
  auto& runner = window.Host().ProgressRunner();
  runner.OnShow = [&](till::prog::TSmallProgressForm& dialog) {
    auto grabAndCancel = [&dialog, &ok, folder] {
      QApplication::processEvents();
      ok = Save(dialog, folder, "tillprog-progress") && ok;
      QMetaObject::invokeMethod(dialog.btnCancel, "click", Qt::QueuedConnection);
    };
    QObject::connect(&dialog, &till::prog::TSmallProgressForm::StatusShown, &dialog,
                     [grabAndCancel](const QString& text) {
                       if (text == till::prog::TrText(ShowcaseJob::kShownStatus))
                         QTimer::singleShot(0, grabAndCancel);
                     });
  };
  runner.RunWithProgress(job, "Read ALL item lines from ECR 1");
  runner.OnShow = nullptr;
  ok = ShootOfflineDialogs(window, folder) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string home, screenshots;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      Usage(std::cout);
      return 0;
    } else if (arg == "--version") {
      std::cout << "tillprog " << till::VersionNumber() << "\n";
      return 0;
    } else if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (arg == "--screenshots" && i + 1 < argc) {
      screenshots = argv[++i];
    } else {
      std::cerr << "tillprog: unknown argument " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }
  QApplication app(argc, argv);
  app.setApplicationName("tillprog");
  // Alt+letter on every menu and button of every window.
  app.installEventFilter(new till::prog::TAccessKeyFilter(&app));
  // The settings live beside the program, named like it with ".INI".
  const std::filesystem::path program =
      QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath().toStdString();
  // The user's language where a translation is among the program's files (tillprog_bg.qm:
  // beside the program, or in <prefix>/share/tillprog installed); English otherwise.
  till::prog::InstallTillprogTranslation(
      app, QLocale(), QString::fromStdString(till::ProgramDataBase(program).parent_path().string()));
  // Installed, they live in the user's configuration folder instead.
  const std::filesystem::path folder =
      home.empty() ? till::DefaultProgramHome(program, "tillprog") : std::filesystem::path(home);
  if (home.empty() && till::InstalledPrefix(program)) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  const std::string iniPath = (folder / (program.stem().string() + ".INI")).string();

  till::prog::QtMessageBox dialogs;
  till::TerminalMessageBox terminal(std::cin, std::cerr);
  // Screenshots run unattended: messages go to the terminal instead of waiting for a click.
  till::InstallMessageBox(screenshots.empty() ? static_cast<till::MessageBoxHelper*>(&dialogs) : &terminal);

  int status = 0;
  {
    till::prog::TfmMain window(iniPath);
    if (!screenshots.empty()) {
      status = TakeScreenshots(window, QString::fromStdString(screenshots));
    } else {
      window.show();
      status = app.exec();
    }
  }
  till::InstallMessageBox(nullptr);
  return status;
}
