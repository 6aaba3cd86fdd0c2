/*
 * Paints a coloured strip with the word "Tillhub" over the menu's left margin. The constructor
 * reserves kMenuMarginWidth pixels of left contents margin, so QMenu draws its items to the right
 * of the strip. paintEvent paints the strip after QMenu's own painting, so the strip lies on top.
 */
#include "server/gui/tray_popup_menu.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "server/dialogs/tray_menu.h"

namespace till::hub::gui {

TTrayPopupMenu::TTrayPopupMenu(QWidget* parent) : QMenu(parent) {
  setContentsMargins(kMenuMarginWidth, 0, 0, 0);
}

void TTrayPopupMenu::paintEvent(QPaintEvent* event) {
  QMenu::paintEvent(event);
  QPainter p(this);
  const QRect margin(0, 0, kMenuMarginWidth, height());
  QLinearGradient gradient(margin.topLeft(), margin.bottomLeft());
  gradient.setColorAt(0, QColor(255, 255, 0));
  gradient.setColorAt(1, QColor(63, 63, 0));
  p.fillRect(margin, gradient);

  QFont font(QStringLiteral("Arial"), 15);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  const QFontMetrics metrics(font);
  // Written upwards, starting 5 pixels above the bottom, centred across the margin.
  const int baseline = (kMenuMarginWidth + metrics.ascent() - metrics.descent()) / 2;
  // After the -90 rotation the glyphs' ascent lies to the left of x = baseline and their descent
  // to the right. Example: a 20-pixel margin with ascent 14 and descent 4 gives 15, so the glyphs
  // span 1 to 19 around the middle at 10.
  p.translate(baseline, height() - 5);
  p.rotate(-90);
  p.drawText(0, 0, QStringLiteral("Tillhub"));
}

}  // namespace till::hub::gui
