/*
 * Builds the status window with two tabs. The Status tab has the indicator circle, six
 * caption/value lines, an info label and the served ECRs table. The Support tab has the program
 * icon and the product name. UpdateView copies the monitor's current lines, indicator state and
 * grid into these widgets. It runs once in the constructor, again on every show, and on each
 * tmrDisplay tick; the timer runs only between showEvent and hideEvent, which also call the
 * monitor's Show and Hide. Each value label is paired with its caption label in captions_, and
 * SetLine and LineShown both go through that map.
 */
#include "server/gui/status_window.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "server/gui/hub_texts.h"
#include "server/gui/tray_pictures.h"
#include "server/shell/status_monitor.h"

namespace till::hub::gui {

// The circle: green while at least one ECR is in use, red otherwise.
class TIndicator : public QWidget {
 public:
  // The fixed size keeps the circle round and stops the grid cell from stretching it.
  explicit TIndicator(QWidget* parent) : QWidget(parent) { setFixedSize(28, 28); }
  void SetGreen(bool green) {
    // Without a change of colour there is no repaint, although UpdateView calls this on every
    // tick.
    if (green == green_) return;
    green_ = green;
    update();
  }
  bool Green() const { return green_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(green_ ? QColor(0, 200, 0) : QColor(220, 0, 0));
    // The 2-pixel inset keeps the antialiased outline inside the widget: the 28x28 widget gets a
    // 24x24 circle.
    p.drawEllipse(QRectF(2, 2, width() - 4, height() - 4));
  }

 private:
  bool green_ = false;
};

namespace {

// The words the monitor's lines are made of, for the translation files.
[[maybe_unused]] const char* const kLineWords[] = {
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Serial port"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Speed"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "IP Port"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Code table"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Priority"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Server STOPPED"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Start failed"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Old FP"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Normal"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Idle"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "High"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Realtime"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Log No"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Ser No"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Mode"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "SET:ID"),
    // The code tables' names, shown as the code table line's value.
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Bulgarian"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Lithuanian"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Polish"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Macedonian"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Serbian (Cyrillic)"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Serbian (Latin)"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Estonian"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Swedish"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Mongolian"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Czech"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Slovak"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Romanian"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Greek"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Turkey"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Latvia"),
    QT_TRANSLATE_NOOP("TfmEcrSrvStatus", "Ukrainian"),
};

// A text with no translation comes back unchanged, and LineTexts relies on this.
QString Tr(const std::string& text) { return QCoreApplication::translate("TfmEcrSrvStatus", text.c_str()); }

// "Serial port\t: COM1" is drawn as "Serial port:" and "COM1" in two columns, as the tabs of
// the line mean; the name (and a priority word) in the interface language.
std::pair<QString, QString> LineTexts(const std::string& text) {
  // Example: "Serial port\t: COM1" has its tab at 11. The first non-tab is at 12 and starts ": ",
  // so the value starts at 14. The result is {Tr("Serial port") + ":", "COM1"}. A text without a
  // tab is translated whole and gets an empty value.
  const std::size_t tab = text.find('\t');
  if (tab == std::string::npos) return {Tr(text), {}};
  // When only tabs follow the first tab, the position is npos and the value is empty.
  std::size_t value = text.find_first_not_of('\t', tab);
  // The ": " is skipped only when exactly a colon and a space start the value; otherwise the value
  // is kept as it is.
  if (value != std::string::npos && text.compare(value, 2, ": ") == 0) value += 2;
  const std::string rest = value == std::string::npos ? std::string() : text.substr(value);
  // A value that is no word of the list may be a failure text (a start that failed).
  const QString shown = Tr(rest);
  // Any value that Tr returns unchanged goes through HubErrorText. That includes a port name such
  // as "COM1", not only a failure text.
  return {Tr(text.substr(0, tab)) + QStringLiteral(":"),
          shown == QString::fromStdString(rest) ? HubErrorText(rest) : shown};
}

}  // namespace

TfmEcrSrvStatus::TfmEcrSrvStatus(TStatusMonitor& monitor, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), monitor_(monitor) {
  setObjectName(QStringLiteral("TfmEcrSrvStatus"));
  setWindowTitle(title);
  setWindowIcon(ProgramIcon());
  auto* layout = new QVBoxLayout(this);
  pcPages = new QTabWidget(this);
  layout->addWidget(pcPages);

  auto* status = new QWidget(pcPages);
  auto* statusLayout = new QVBoxLayout(status);
  auto* top = new QGridLayout;
  indicator_ = new TIndicator(status);
  top->addWidget(indicator_, 0, 0, 3, 1, Qt::AlignTop);
  // Each line is a plain-text caption in column 1 and a selectable, wrapping value in column 2.
  // The pair is recorded in captions_. SetLine and LineShown call captions_.at, so they may only
  // be given labels made here: lblInfo is not in the map.
  auto line = [&](QLabel*& label, const char* name, int row) {
    auto* caption = new QLabel(status);
    // Plain text stops the monitor's texts from being read as rich text.
    caption->setTextFormat(Qt::PlainText);
    top->addWidget(caption, row, 1);
    label = new QLabel(status);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);  // a failed start's reason can be long
    top->addWidget(label, row, 2);
    captions_[label] = caption;
  };
  line(lblSerialPort, "lblSerialPort", 0);
  line(lblSpeed, "lblSpeed", 1);
  line(lblIPPort, "lblIPPort", 2);
  line(lblLanguage, "lblLanguage", 3);
  line(lblPriority, "lblPriority", 4);
  line(lblSettingsFile, "lblSettingsFile", 5);
  lblInfo = new QLabel(status);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setAlignment(Qt::AlignRight | Qt::AlignTop);
  lblInfo->setStyleSheet(QStringLiteral("color: purple; font-weight: bold"));
  top->addWidget(lblInfo, 0, 3);
  // Column 2 holds the values and gets all the spare width.
  top->setColumnStretch(2, 1);
  statusLayout->addLayout(top);

  auto* served = new QGroupBox(Tr("Served ECRs"), status);
  auto* servedLayout = new QVBoxLayout(served);
  // Starts with one row and four columns. UpdateView resizes only the rows, so the inner loop's
  // four columns always match.
  sgECRs = new QTableWidget(1, 4, served);
  sgECRs->setObjectName(QStringLiteral("sgECRs"));
  sgECRs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgECRs->setSelectionMode(QAbstractItemView::NoSelection);
  sgECRs->verticalHeader()->hide();
  sgECRs->horizontalHeader()->setStretchLastSection(true);
  sgECRs->setColumnWidth(0, 60);
  sgECRs->setColumnWidth(1, 80);
  sgECRs->setColumnWidth(2, 70);
  servedLayout->addWidget(sgECRs);
  // The stretch factor of 1 gives the table group the spare height below the lines.
  statusLayout->addWidget(served, 1);
  pcPages->addTab(status, Tr("Status"));

  auto* support = new QWidget(pcPages);
  auto* supportLayout = new QVBoxLayout(support);
  auto* icon = new QLabel(support);
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignCenter);
  // The product name is read once here; UpdateView does not refresh it.
  auto* product = new QLabel(QString::fromStdString(monitor_.SupportProductName()), support);
  product->setObjectName(QStringLiteral("lblProductName"));
  QFont big = product->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  product->setFont(big);
  product->setAlignment(Qt::AlignCenter);
  supportLayout->addStretch();
  supportLayout->addWidget(icon);
  supportLayout->addWidget(product);
  supportLayout->addStretch();
  pcPages->addTab(support, Tr("Support"));

  // The timer is created stopped; showEvent starts it and hideEvent stops it.
  tmrDisplay = new QTimer(this);
  tmrDisplay->setInterval(1000);
  connect(tmrDisplay, &QTimer::timeout, this, &TfmEcrSrvStatus::UpdateView);
  resize(520, 380);
  // Fills the widgets before the first show.
  UpdateView();
}

bool TfmEcrSrvStatus::IndicatorGreen() const { return indicator_->Green(); }

QString TfmEcrSrvStatus::LineShown(const QLabel* label) const {
  const QString caption = captions_.at(label)->text();
  // An empty value gives the caption alone; otherwise, for example, "Serial port:\tCOM1".
  return label->text().isEmpty() ? caption : caption + QStringLiteral("\t") + label->text();
}

void TfmEcrSrvStatus::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  monitor_.Show();  // refreshes at once under TableLock
  // Every show opens on the Status tab, whatever tab was left open.
  pcPages->setCurrentIndex(TStatusMonitor::pgStatus);
  // Redraws at once rather than after the first one-second tick.
  UpdateView();
  tmrDisplay->start();
}

void TfmEcrSrvStatus::hideEvent(QHideEvent* event) {
  // The timer is stopped first, so no tick redraws after the monitor has been told to hide.
  tmrDisplay->stop();
  monitor_.Hide();
  QWidget::hideEvent(event);
}

void TfmEcrSrvStatus::SetLine(QLabel* label, const TStatusLine& line) {
  const auto [caption, value] = LineTexts(line.Text);
  QLabel* captionLabel = captions_.at(label);
  captionLabel->setText(caption);
  label->setText(value);
  // An alert turns both the caption and the value red. The empty style sheet clears a red left
  // from an earlier tick.
  const QString colour = line.Alert ? QStringLiteral("color: red") : QString();
  captionLabel->setStyleSheet(colour);
  label->setStyleSheet(colour);
}

void TfmEcrSrvStatus::UpdateView() {
  SetLine(lblSerialPort, monitor_.lblSerialPort());
  SetLine(lblSpeed, monitor_.lblSpeed());
  SetLine(lblIPPort, monitor_.lblIPPort());
  SetLine(lblLanguage, monitor_.lblLanguage());
  SetLine(lblPriority, monitor_.lblPriority());
  SetLine(lblSettingsFile, monitor_.lblSettingsFile());
  lblInfo->setText(Tr(monitor_.lblInfo().Text));
  indicator_->SetGreen(monitor_.IndicatorGreen());

  // The first row is the header, so three entries give two table rows. Only the header is
  // translated; the cells are shown as given.
  const std::vector<TStatusRow> grid = monitor_.sgECRs();  // header, then at least one row
  QStringList header;
  for (const std::string& title : grid.front()) header << Tr(title);
  sgECRs->setHorizontalHeaderLabels(header);
  sgECRs->setRowCount(static_cast<int>(grid.size() - 1));
  for (std::size_t r = 1; r < grid.size(); ++r) {
    // Reads four entries from every row, so each row must hold at least four.
    for (int c = 0; c < 4; ++c) {
      const QString text = QString::fromStdString(grid[r][static_cast<std::size_t>(c)]);
      QTableWidgetItem* item = sgECRs->item(static_cast<int>(r - 1), c);
      // Items are created the first time a cell is filled and are reused on later ticks.
      if (!item) {
        item = new QTableWidgetItem;
        sgECRs->setItem(static_cast<int>(r - 1), c, item);
      }
      item->setText(text);
    }
  }
}

}  // namespace till::hub::gui
