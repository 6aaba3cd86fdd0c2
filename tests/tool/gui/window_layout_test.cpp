// What a user sees of the window before touching it: every page action as a button in sight,
// however narrow the window; the status panel beside the hints; every page title in full in the
// page list; the window opening where it was left.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "support/temp_dir.h"
#include "tests/tool/gui/gui_fixture.h"
#include "tool/gui/access_key_filter.h"
#include "tool/gui/choose_ecr_model_dialog.h"
#include "tool/gui/con_cfg_dialog.h"
#include "tool/gui/db_grid.h"
#include "tool/gui/display_text_dialog.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/ftp_settings_dialog.h"
#include "tool/gui/main_window.h"
#include "tool/gui/mem_table_model.h"
#include "tool/gui/small_progress_form.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/shell/window_place.h"
#include "tool/tables/logo_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

// A page with as many ECR and file actions as the item database page has.
class BusyFrame : public FakeFrame {
 public:
  explicit BusyFrame(IFrameHost& host) : FakeFrame(host) {
    for (const char* caption : {"Read current item", "Read selected items", "Write ALL items",
                                "Write current item", "Write selected items", "Delete ALL items",
                                "Delete selected items", "Delete current item", "Clear turnover"})
      AddAction({caption, caption, "", "ECRCommands", fpEcrMenu | fpPageToolBar, [] {}});
    for (const char* caption :
         {"Make read file", "Make write file", "Make delete file", "Load response file"})
      AddAction({std::string("f ") + caption, caption, "", "FileCommands", fpFtpMenu | fpFtpToolBar, [] {}});
  }
};

// Every button of the bar lies whole inside the view and is not hidden.
void ExpectAllButtonsInSight(const TFrameView& view, const TActionBar& bar, int width) {
  const auto buttons = bar.findChildren<QToolButton*>();
  ASSERT_GE(buttons.size(), 2);
  for (const QToolButton* b : buttons) {
    SCOPED_TRACE(b->text().toStdString() + " at width " + std::to_string(width));
    EXPECT_TRUE(b->isVisibleTo(&view));
    const QRect in = QRect(b->mapTo(&view, QPoint(0, 0)), b->size());
    EXPECT_TRUE(view.rect().contains(in))
        << in.x() << "," << in.y() << " " << in.width() << "x" << in.height();
  }
}

TEST(PageActions, EveryButtonStaysInSightAtAnyWidth) {
  EnsureApplication();
  QueuedGuiHost host;
  BusyFrame frame(host);
  TFrameView view(frame);
  view.show();
  int rowsAtNarrowest = 0;
  for (int width : {1200, 780, 400}) {
    view.resize(width, 500);
    ProcessUntil([&] { return view.width() == width; });
    ExpectAllButtonsInSight(view, *view.ToolBar1, width);
    ExpectAllButtonsInSight(view, *view.tBarFTP, width);
    // The FTP buttons have a row of their own, under the ECR ones.
    EXPECT_GE(view.tBarFTP->geometry().top(), view.ToolBar1->geometry().bottom());
    rowsAtNarrowest = view.ToolBar1->height() / view.ToolButton1->sizeHint().height();
  }
  // Narrow, the ECR buttons wrap onto more rows instead of hiding.
  EXPECT_GE(rowsAtNarrowest, 2);
}

class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    RegisterFakePages({"VX-25RS", "KL-200"});
  }
  std::unique_ptr<TfmMain> Open() {
    auto window = std::make_unique<TfmMain>(ini(), std::make_unique<QueuedGuiHost>());
    window->show();
    return window;
  }
  std::string ini() const { return (dir.path() / "tillprog.INI").string(); }

  TempDir dir;
  RecordingBoxes boxes;
};

TEST_F(WindowLayoutTest, ThePageListShowsEveryTitleInFullAndFollowsThePages) {
  auto window = Open();
  QListWidget* list = window->PageList;
  ASSERT_EQ(list->count(), window->PageCount());
  EXPECT_FALSE(window->PageControl->tabBar()->isVisible());
  const QFontMetrics metrics(list->font());
  for (int i = 0; i < list->count(); ++i) {
    EXPECT_EQ(list->item(i)->text(), window->PageControl->tabText(i));
    EXPECT_LE(metrics.horizontalAdvance(list->item(i)->text()), list->viewport()->width())
        << list->item(i)->text().toStdString();
  }
  list->setCurrentRow(4);
  EXPECT_EQ(window->PageControl->currentIndex(), 4);
  EXPECT_EQ(window->CurrentView(), window->ViewAt(4));
  window->PageControl->setCurrentIndex(2);
  EXPECT_EQ(list->currentRow(), 2);
  // Another model brings its own list.
  window->SwitchModel(FindEcrModel("KL-200"));
  EXPECT_EQ(list->count(), window->PageCount());
  EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(WindowLayoutTest, HintsShowBesideTheStatusPanelNotInsteadOfIt) {
  auto window = Open();
  const QString panel = window->StatusPanel->text();
  window->statusBar()->showMessage("Read all rows from the ECR");
  QApplication::processEvents();
  EXPECT_TRUE(window->StatusPanel->isVisible());
  EXPECT_EQ(window->StatusPanel->text(), panel);
}

TEST_F(WindowLayoutTest, TheWindowOpensWhereItWasLeft) {
  {
    auto window = Open();
    // Within the offscreen screen, so that nothing has to be made to fit.
    window->setGeometry(30, 20, 700, 450);
    ASSERT_TRUE(ProcessUntil([&] { return window->width() == 700 && window->height() == 450; }));
    window->close();
  }
  const WindowPlace stored = LoadWindowPlace(ini());
  ASSERT_TRUE(stored.Normal);
  EXPECT_EQ(stored.Normal->Width, 700);
  EXPECT_EQ(stored.Normal->Height, 450);
  auto again = Open();
  EXPECT_EQ(again->width(), 700);
  EXPECT_EQ(again->height(), 450);
}

// A text-line page: blanks pad its lines, and a title longer than its column.
class TextLinesFrame : public TfrmBaseFrame {
 public:
  explicit TextLinesFrame(IFrameHost& host) : TfrmBaseFrame(host) {
    MemTable.DefineFields({{"Line", FieldType::Integer, 0, true}, {"Text", FieldType::String, 32}});
    MemTable.SetPrimaryIndex("byLine", {"Line"});
    Columns = {{"Line", "Line of the receipt header", 20, false, "", true},
               {"Text", "Text", 200, false, "", true}};
    GridLook.FixedPitch = true;
    for (const auto& [line, text] : std::vector<std::pair<int, const char*>>{
             {1, "      SHOP 24      "}, {2, "12345"}, {3, "-4.50"}, {4, " 17 "}, {5, "TEL 0888"}}) {
      MemTable.Append();
      MemTable.SetInteger("Line", line);
      MemTable.SetString("Text", text);
      MemTable.Post();
    }
  }
};

TEST(PageGrid, TextLinesInAFixedPitchFontTitlesWholeNumbersRight) {
  EnsureApplication();
  QueuedGuiHost host;
  TextLinesFrame frame(host);
  TFrameView view(frame);
  view.show();
  EXPECT_TRUE(QFontInfo(view.Grid()->font()).fixedPitch());
  const QHeaderView* header = view.Grid()->horizontalHeader();
  EXPECT_GE(view.Grid()->columnWidth(0),
            header->fontMetrics().horizontalAdvance("Line of the receipt header"));
  EXPECT_EQ(view.Grid()->columnWidth(1), 200);

  const auto* model = view.Model();
  auto right = [&](int row, int column) {
    return (model->data(model->index(row, column), Qt::TextAlignmentRole).toInt() & Qt::AlignRight) != 0;
  };
  EXPECT_TRUE(right(0, 0));   // an integer field
  EXPECT_FALSE(right(0, 1));  // a padded line keeps its blanks where they are
  EXPECT_TRUE(right(1, 1));   // a number in a text column
  EXPECT_TRUE(right(2, 1));
  EXPECT_FALSE(right(3, 1));
  EXPECT_FALSE(right(4, 1));

  // Columns made anew (as the register pages make theirs on a read) get their widths again.
  frame.MemTable.DefineFields({{"Row", FieldType::Integer}, {"Field_1", FieldType::String}});
  frame.Columns = {{"Row", "Row", 30, false, "", true}, {"Field_1", "Field_1", 80, false, "", true}};
  view.Reload();
  EXPECT_EQ(view.Grid()->columnWidth(1), std::max(80, header->fontMetrics().horizontalAdvance("Field_1")));
  EXPECT_GE(view.Grid()->columnWidth(0), 30);
  // A page without the look keeps the desktop's font.
  FakeFrame plain(host);
  TFrameView plainView(plain);
  EXPECT_FALSE(QFontInfo(plainView.Grid()->font()).fixedPitch());
}

TEST(LogoPage, ShowsThePictureInThePrintersFrameWithItsDotsAndTheWriteOnItsMenu) {
  EnsureApplication();
  TempDir dir;
  QueuedGuiHost host;
  RecordingBoxes boxes;
  TfrmFrameLogo frame(host);
  frame.SetSettingsFile((dir.path() / "tillprog.INI").string());
  frame.Configure(32, 0, 0);
  TFrameView view(frame);
  view.show();
  ASSERT_NE(view.imgPicture, nullptr);
  EXPECT_FALSE(view.Grid()->isVisible());
  EXPECT_TRUE(view.imgPicture->isVisible());
  // Before a load: the empty frame of the printer's area and what to do.
  EXPECT_EQ(view.imgPicture->pixmap().size(), QSize(768, 128));
  EXPECT_TRUE(view.lblPictureNote->text().contains("Load logo from file"));

  // 100 x 20, its left 64 columns black: shown in the whole 384 x 64 frame, white around it.
  QImage picture(100, 20, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
  const QString path = QString::fromStdString((dir.path() / "logo.png").string());
  ASSERT_TRUE(picture.save(path));
  frame.LoadPicture(path.toStdString());
  view.Reload();  // what the window does when a page says its content changed
  const QImage shown = view.imgPicture->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(768, 128));
  EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(Qt::black));
  EXPECT_EQ(QColor(shown.pixel(200, 10)), QColor(Qt::white));  // right of the picture
  EXPECT_EQ(QColor(shown.pixel(10, 100)), QColor(Qt::white));  // below it
  EXPECT_EQ(view.lblPictureNote->text().toStdString(),
            "384 x 64 dots, 1280 black; at most 64 in one line (the printer's limit: 250)");
  EXPECT_TRUE(boxes.shown.empty());  // 64 < 250: no warning

  const auto items = view.mpmPicture->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0], view.ActionOf("write"));
}

// The access keys of one group: every caption keyed, no letter twice.
void ExpectKeyed(const QStringList& captions) {
  QSet<QChar> keys;
  for (const QString& c : captions) {
    const auto at = c.indexOf('&');
    ASSERT_GE(at, 0) << c.toStdString();
    EXPECT_FALSE(keys.contains(c.at(at + 1).toLower())) << c.toStdString();
    keys.insert(c.at(at + 1).toLower());
  }
}

// In English and in Bulgarian: the Cyrillic captions get Cyrillic keys of their own.
TEST_F(WindowLayoutTest, EveryMenuAndButtonGetsAnAccessKeyWhenItsWindowShows) {
  const char* bin = std::getenv("TILL_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "run through ctest, which names the folder of tillprog_bg.qm";
  TAccessKeyFilter filter;
  qApp->installEventFilter(&filter);
  struct Restore {
    TAccessKeyFilter* f;
    ~Restore() {
      qApp->removeEventFilter(f);
      for (auto* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    }
  } restore{&filter};
  for (const bool bulgarian : {false, true}) {
    SCOPED_TRACE(bulgarian ? "Bulgarian" : "English");
    if (bulgarian) {
      ASSERT_TRUE(InstallTillprogTranslation(*qApp, QLocale(QLocale::Bulgarian, QLocale::Bulgaria), bin));
    }
    auto window = Open();
    QApplication::processEvents();
    QStringList titles;
    for (QAction* a : window->menuBar()->actions()) {
      if (!a->isVisible()) continue;
      titles << a->text();
      if (!a->menu()) continue;
      QStringList items;
      for (QAction* item : a->menu()->actions())
        if (!item->isSeparator()) items << item->text();
      SCOPED_TRACE(a->text().toStdString());
      ExpectKeyed(items);
    }
    ExpectKeyed(titles);
    QStringList file;
    for (QAction* a : window->miFile->actions())
      if (!a->isSeparator()) file << a->text();
    EXPECT_EQ(file.first(), bulgarian ? QString::fromUtf8("&Нов") : QString("&New"));

    TfmChooseEcrModel models(window.get());
    TfmConCfg connection(window.get());
    TfmFtpSettings ftp(window.get());
    TfmDisplayText display(window.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&models, &connection, &ftp, &display}) {
      dialog->show();
      QApplication::processEvents();
      QStringList buttons;
      for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) buttons << b->text();
      SCOPED_TRACE(dialog->windowTitle().toStdString());
      ASSERT_FALSE(buttons.isEmpty());
      ExpectKeyed(buttons);
      if (bulgarian) {
        EXPECT_TRUE(buttons.join("").contains(QRegularExpression("&[\\x{0400}-\\x{045F}]")));
      }
      dialog->hide();
    }
  }
}

TEST_F(WindowLayoutTest, TheWindowSpeaksBulgarianWhereTheLocaleAsksForIt) {
  const char* bin = std::getenv("TILL_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "run through ctest, which names the folder of tillprog_bg.qm";
  // No translation for English: the texts stay as they are.
  EXPECT_FALSE(InstallTillprogTranslation(*qApp, QLocale(QLocale::English, QLocale::UnitedStates), bin));
  ASSERT_TRUE(InstallTillprogTranslation(*qApp, QLocale(QLocale::Bulgarian, QLocale::Bulgaria), bin));
  struct Restore {
    ~Restore() {
      for (auto* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    }
  } restore;
  auto window = Open();
  EXPECT_EQ(window->miFile->title(), QString::fromUtf8("Файл"));
  EXPECT_EQ(window->miConfiguration->title(), QString::fromUtf8("Конфигурация"));
  EXPECT_EQ(window->miEcrModel->text(), QString::fromUtf8("Модел ЕКА"));
  // The known texts of the pages and of the progress dialog; a text without a translation
  // stays English rather than going blank.
  EXPECT_EQ(TrText("Read all lines"), QString::fromUtf8("Прочети всички редове"));
  EXPECT_EQ(TrText("Are you sure you want to change ECR model ?"),
            QString::fromUtf8("Сигурни ли сте, че искате да смените модела на ЕКА ?"));
  EXPECT_EQ(TrText("Reading ALL items from ECR will destroy existing item lines!\r\nAre you sure ?"),
            QString::fromUtf8(
                "Четенето на ВСИЧКИ артикули от ЕКА ще унищожи съществуващите редове!\r\nСигурни ли сте ?"));
  EXPECT_EQ(TrText("no such text"), "no such text");
  EXPECT_EQ(window->miSnapshot->text(), QString::fromUtf8("Моментна снимка на този ЕКА..."));
  EXPECT_EQ(window->miCompareSnapshot->text(), QString::fromUtf8("Сравни с моментна снимка..."));
  EXPECT_EQ(TrText("Snapshot in %1").arg("/tmp/s/ECR1"), QString::fromUtf8("Моментна снимка в /tmp/s/ECR1"));
  EXPECT_EQ(TrText("Compared with %1:").arg("/tmp/s"), QString::fromUtf8("Сравнено с /tmp/s:"));
  TSmallProgressForm progress;
  EXPECT_EQ(progress.btnCancel->text(), QString::fromUtf8("Отказ"));
}

// Texts built with numbers and names: the dialogs' statuses, the progress figures, the status
// panel and the lines of the messages come out in Bulgarian with their numbers kept.
TEST_F(WindowLayoutTest, BuiltTextsSpeakBulgarianWithTheirNumbers) {
  const char* bin = std::getenv("TILL_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "run through ctest, which names the folder of tillprog_bg.qm";
  ASSERT_TRUE(InstallTillprogTranslation(*qApp, QLocale(QLocale::Bulgarian, QLocale::Bulgaria), bin));
  struct Restore {
    ~Restore() {
      for (auto* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    }
  } restore;

  const std::pair<const char*, const char*> cases[] = {
      {"Read item line 5 of 7500", "Четене на ред с артикул 5 от 7500"},
      // The longer pattern wins over "Read item %s"; a code that is no number takes "%s".
      {"Read item 12 of 40", "Четене на артикул 12 от 40"},
      {"Read item 2000000000123", "Четене на артикул 2000000000123"},
      {"Read table 14 row 3", "Четене на таблица 14, ред 3"},
      {"1200 of 7500 (16%)", "1200 от 7500 (16%)"},
      {"elapsed 0:12, 45 per s, 2:20 left", "изминали 0:12, 45 за секунда, остават 2:20"},
      {"elapsed 1:02:03, 2:20 left", "изминали 1:02:03, остават 2:20"},
      {"elapsed 0:03", "изминали 0:03"},
      {"ECR Log. No: 3    ECR Server IP: 10.0.0.5    ECR Server Port: 4999",
       "Лог. № на ЕКА: 3    IP на сървъра: 10.0.0.5    Порт на сървъра: 4999"},
      {"ECR 7 does not answer (code 11), still trying: 4 tries",
       "ЕКА 7 не отговаря (код 11), нов опит: 4 опита"},
      {"384 x 64 dots, 2370 black; at most 80 in one line (the printer's limit: 250)",
       "384 x 64 точки, 2370 черни; най-много 80 на един ред (границата на принтера: 250)"},
      // A message line by line: each line of a known text or pattern in Bulgarian, the others
      // (the system's reason) as they are, the line breaks kept.
      {"Error code: 111\r\nConnection refused\r\n\r\nECR server: 10.0.0.5:4999\r\n"
       "Check the address and port in Configuration > ECR Server.",
       "Код на грешката: 111\r\nConnection refused\r\n\r\nСървър на ЕКА: 10.0.0.5:4999\r\n"
       "Проверете адреса и порта в Конфигурация > ЕКА сървър."},
      {"Wrong lines count !\r\nValid values are between 1 and 204",
       "Грешен брой редове !\r\nВалидните стойности са между 1 и 204"},
      {"No pattern of ours 12", "No pattern of ours 12"},
  };
  for (const auto& [english, bulgarian] : cases)
    EXPECT_EQ(TrText(english), QString::fromUtf8(bulgarian)) << english;

  // Every pattern has a translation that takes the same parts in the same order.
  static const QRegularExpression slot("%(?:lld|d|s)");
  auto parts = [](const QString& text) {
    QStringList found;
    for (auto it = slot.globalMatch(text); it.hasNext();) found << it.next().captured();
    return found;
  };
  for (const std::string& pattern : TranslatedPatterns()) {
    const QString translated = QCoreApplication::translate("Tillprog", pattern.c_str());
    EXPECT_NE(translated, QString::fromStdString(pattern)) << pattern;
    EXPECT_EQ(parts(translated), parts(QString::fromStdString(pattern))) << pattern;
  }

  TSmallProgressForm progress;
  progress.ShowProgress("Read operator 3", {3, 0});
  EXPECT_EQ(progress.eStat->text(), QString::fromUtf8("Четене на оператор 3"));
  EXPECT_EQ(progress.lblCount->text(), "3");
}

}  // namespace
}  // namespace till::test
