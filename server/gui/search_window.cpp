/*
 * Runs the ECR search dialog. It copies the port name and line device from the hub, checks the
 * options, and hands them to a TSearchEngine whose thread logs its tries and finds ECRs. The
 * engine calls MessagePosted and SearchEnded from its own thread, and both queue their work back
 * onto this window. A timer redraws the found list every kRefreshMs. StopSearch is the single way
 * back to idle: it stops the thread, drains its last output, drops the engine and re-enables the
 * options.
 */
#include "server/gui/search_window.h"

#include <cstdio>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <mutex>
#include <vector>

#include "server/gui/hub_dialogs.h"
#include "server/gui/hub_texts.h"
#include "server/line/search_options.h"
#include "server/shell/hub.h"

namespace till::hub::gui {
namespace {

// The explicit length means the view needs no terminating zero.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TfmSearch::TfmSearch(THub& hub, QWidget* parent) : QDialog(parent) {
  {
    // Both values are read together under the hub's table lock. After this the window works only
    // on its own copies.
    std::lock_guard guard(hub.State().TableLock);
    portName_ = hub.Settings().PortName.Get();
    devicePath_ = hub.LineDevice();
  }
  setObjectName("fmSearch");
  setWindowTitle(tr("Search for ECRs on %1").arg(Q(devicePath_)));

  gbOptions = new QGroupBox(tr("Options"), this);
  gbOptions->setObjectName("gbOptions");
  eFromEcr = new QLineEdit(kDefaultFromEcr, gbOptions);
  eFromEcr->setObjectName("eFromEcr");
  eToEcr = new QLineEdit(kDefaultToEcr, gbOptions);
  eToEcr->setObjectName("eToEcr");
  clbSpeeds = new QListWidget(gbOptions);
  clbSpeeds->setObjectName("clbSpeeds");
  for (const SpeedChoice& choice : kSearchSpeeds) {
    auto* item = new QListWidgetItem(QString::number(choice.speed), clbSpeeds);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(choice.ticked ? Qt::Checked : Qt::Unchecked);
  }
  eFromEcr->setMaximumWidth(60);
  eToEcr->setMaximumWidth(60);
  clbSpeeds->setMaximumWidth(120);
  // The speed list shows eight rows plus its frame, however many speeds there are.
  clbSpeeds->setFixedHeight(clbSpeeds->sizeHintForRow(0) * 8 + 2 * clbSpeeds->frameWidth() + 4);
  auto* optionsForm = new QFormLayout(gbOptions);
  optionsForm->addRow(tr("From ECR:"), eFromEcr);
  optionsForm->addRow(tr("To ECR:"), eToEcr);
  optionsForm->addRow(tr("Speeds:"), clbSpeeds);

  btnStart = new QPushButton(tr("Start search"), this);
  btnStart->setObjectName("btnStart");
  btnStop = new QPushButton(tr("Stop search"), this);
  btnStop->setObjectName("btnStop");
  btnStop->setEnabled(false);
  connect(btnStart, &QPushButton::clicked, this, [this] { StartSearch(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { StopSearch(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addStretch();

  auto* discovered = new QGroupBox(tr("Discovered ECRs"), this);
  lvECRs = new QTreeWidget(discovered);
  lvECRs->setObjectName("lvECRs");
  lvECRs->setRootIsDecorated(false);
  lvECRs->setHeaderLabels({tr("ECR"), tr("Speed"), tr("Mode"), tr("Ser.Num.")});
  lvECRs->setMinimumWidth(340);
  lvECRs->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* discoveredLayout = new QVBoxLayout(discovered);
  discoveredLayout->addWidget(lvECRs);

  auto* actionsLabel = new QLabel(tr("Actions:"), this);
  mmActions = new QPlainTextEdit(this);
  mmActions->setObjectName("mmActions");
  mmActions->setReadOnly(true);
  // The log keeps at most kMaxActions (101) lines; older ones drop off the top.
  mmActions->setMaximumBlockCount(kMaxActions);

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(gbOptions);
  left->addLayout(buttons);
  top->addLayout(left);
  top->addWidget(discovered, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(actionsLabel);
  layout->addWidget(mmActions, 1);
  resize(720, 520);

  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { RefreshList(); });
}

// When done has run first, engine_ is already reset and nothing happens here. This covers a window
// destroyed without being closed.
TfmSearch::~TfmSearch() {
  // The thread calls this window until it has ended.
  if (engine_) engine_->Stop();
}

bool TfmSearch::StartSearch() {
  // A second start while a search runs is refused silently.
  if (engine_) return false;
  std::vector<std::string> speeds;
  for (int i = 0; i < clbSpeeds->count(); ++i) {
    if (clbSpeeds->item(i)->checkState() == Qt::Checked) {
      speeds.push_back(clbSpeeds->item(i)->text().toStdString());
    }
  }
  const std::string from = eFromEcr->text().trimmed().toStdString();
  const std::string to = eToEcr->text().trimmed().toStdString();
  // A known checker text is replaced by its translation, and any other text is shown as it is.
  // Focus then moves to the field the error names.
  if (const auto error = CheckSearchOptions(from, to, speeds.size())) {
    QString text = Q(error->Text);
    if (error->Text == kBadFromEcr) text = tr("Please, enter valid value for \"From ECR\" !");
    if (error->Text == kBadToEcr) text = tr("Please, enter valid value for \"To ECR\" !");
    if (error->Text == kFromAboveTo) text = tr("From ECR > To Ecr !");
    if (error->Text == kNoSpeedMarked) text = tr("There is not marked speeds for test !");
    ShowWarning(this, text);
    switch (error->Focus) {
      case SearchField::FromEcr: eFromEcr->setFocus(); break;
      case SearchField::ToEcr: eToEcr->setFocus(); break;
      case SearchField::Speeds: clbSpeeds->setFocus(); break;
    }
    return false;
  }

  auto engine = std::make_unique<TSearchEngine>();
  engine->SetWindow(this);
  engine->SetPortName(portName_);
  engine->SetDevicePath(devicePath_);
  // The dereference relies on CheckSearchOptions having accepted both texts just above.
  engine->SetFirst(*EcrNumberFromText(from));
  engine->SetLast(*EcrNumberFromText(to));
  engine->SetFoundMark(TSearchEngine::kFoundMarkValue);
  engine->SetSpeeds(speeds);
  mmActions->clear();
  EnableOptions(false);
  engine_ = std::move(engine);
  // The number rises before Start, so the thread's end notice can tell which search it belongs to.
  ++searchNo_;
  engine_->Start();
  timer_->start();
  return true;
}

void TfmSearch::StopSearch() {
  if (!engine_) return;
  // The timer stops first so no refresh runs during shutdown. Stop comes before TakeMessages and
  // RefreshList, so the thread's last lines and finds are shown. engine_ is reset only afterwards,
  // because both of those return at once without an engine.
  timer_->stop();
  engine_->Stop();
  TakeMessages();
  RefreshList();
  engine_.reset();
  EnableOptions(true);
}

// Every close path that goes through done (OK, Cancel, Escape, the close box) stops the thread
// before the dialog ends.
void TfmSearch::done(int result) {
  StopSearch();
  QDialog::done(result);
}

void TfmSearch::EnableOptions(bool enable) {
  gbOptions->setEnabled(enable);
  btnStart->setEnabled(enable);
  btnStop->setEnabled(!enable);
}

void TfmSearch::MessagePosted() {
  // Queued to this window; dropped if the window is gone by then.
  QMetaObject::invokeMethod(
      this, [this] { TakeMessages(); }, Qt::QueuedConnection);
}

void TfmSearch::SearchEnded() {
  // A thread that ended by itself (the port failed) gives the options back.
  const int search = searchNo_;
  // Example: search 1 reports its end, but by the time the call runs, search 2 has started and
  // searchNo_ is 2. The stale notice is ignored and does not stop the new search.
  QMetaObject::invokeMethod(
      this,
      [this, search] {
        if (search == searchNo_) StopSearch();
      },
      Qt::QueuedConnection);
}

void TfmSearch::TakeMessages() {
  if (!engine_) return;
  std::string text;
  // Every waiting message is drained in one call, so a later queued call may find none.
  while (engine_->TakeMessage(text)) {
    // The thread's lines end without a line break except the exception's first one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Windows line breaks inside a multi-line message become plain ones for the edit.
    mmActions->appendPlainText(LogLine(text).replace("\r\n", "\n"));
  }
}

QString TfmSearch::LogLine(const std::string& text) {
  int ecr = 0, speed = 0;
  char status[16] = {};
  // Example: "Testing for ECR 5 at speed 9600 ... OK" gives ecr 5, speed 9600 and status "OK",
  // rebuilt with a translated frame and status word. %15s stops at whitespace or 15 characters,
  // which fits status[16].
  if (std::sscanf(text.c_str(), "Testing for ECR %d at speed %d ... %15s", &ecr, &speed, status) == 3)
    return tr("Testing for ECR %1 at speed %2 ... %3").arg(ecr).arg(speed).arg(tr(status));
  static const std::string exception = "Exception !";
  // Lines starting "Exception !" keep a translated prefix and pass the rest to HubErrorText. Any
  // other line is shown unchanged.
  if (text.rfind(exception, 0) == 0) return tr("Exception !") + HubErrorText(text.substr(exception.size()));
  return Q(text);
}

void TfmSearch::RefreshList() {
  if (!engine_) return;
  // The list is rebuilt from the engine's current snapshot on each tick, not updated row by row.
  lvECRs->clear();
  for (const TFoundEcr& ecr : engine_->RefreshList()) {
    auto* item = new QTreeWidgetItem(lvECRs);
    item->setText(0, QString::number(ecr.EcrNo));
    item->setText(1, QString::number(ecr.Record.Speed));
    item->setText(2, Q(ecr.Record.Mode));
    item->setText(3, Q(ecr.Record.SerNum));
  }
}

}  // namespace till::hub::gui
