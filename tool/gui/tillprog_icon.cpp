/*
 * Builds the application icon by painting a rounded square with bold white "TP" at 16, 32 and 64
 * pixels. All sizes go into one QIcon, so Qt can pick the one that fits.
 */
#include "tool/gui/tillprog_icon.h"

#include <QPainter>
#include <QPixmap>

namespace till::prog {

QIcon TillprogIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    // The text takes 9/16 of the side, for example 36 pixels on the 64-pixel image.
    font.setPixelSize(size * 9 / 16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "TP");
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace till::prog
