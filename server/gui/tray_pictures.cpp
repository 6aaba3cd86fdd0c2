/*
 * Draws every tray picture in code on transparent pixmaps. A 32-pixel cash register in three
 * colour states gives the tray icons and the program icon, and 16-pixel menu pictures are chosen
 * by index. Each call paints a new pixmap; none is kept.
 */
#include "server/gui/tray_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace till::hub::gui {
namespace {

constexpr int kTraySize = 32;
constexpr int kPictureSize = 16;

QPixmap Blank(int size) {
  QPixmap pixmap(size, size);
  // Transparent, so everything outside the drawn shapes shows the background.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A small cash register: body, display and keys, in the state's colour.
QPixmap Register(const QColor& body, bool crossed) {
  // The coordinates assume kTraySize of 32: the body spans 3..29 across and 11..29 down, and the
  // display sits above it, from 3 to 11.
  QPixmap pixmap = Blank(kTraySize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(body.darker(160), 1.5));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(3, 11, 26, 18), 3, 3);
  p.setBrush(QColor(225, 245, 225));
  p.drawRect(QRectF(8, 3, 16, 8));  // the display
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int row = 0; row < 2; ++row) {
    // Two rows of four 3-pixel keys at a 5-pixel pitch: x is 7, 12, 17 and 22, and y is 15 and 20,
    // all inside the body.
    for (int col = 0; col < 4; ++col) p.drawRect(QRectF(7 + col * 5, 15 + row * 5, 3, 3));
  }
  if (crossed) {
    // A 4-pixel white stroke under the 2-pixel dark red one gives the cross a border that shows on
    // any body colour.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(26, 26));
    p.setPen(QPen(QColor(120, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(26, 26));
  }
  return pixmap;
}

}  // namespace

QIcon TrayIconPicture(TTrayIcon icon) {
  switch (icon) {
    case tiRunning: return QIcon(Register(QColor(40, 150, 60), false));
    case tiStopped: return QIcon(Register(QColor(130, 130, 130), false));
    case tiPortLost: return QIcon(Register(QColor(200, 40, 40), true));
  }
  // A value outside the three cases gives a null icon.
  return {};
}

QIcon ProgramIcon() { return TrayIconPicture(tiRunning); }

QPixmap MenuPicture(int index) {
  QPixmap pixmap = Blank(kPictureSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 90);
  // Indexes 1 to 3 and 9 have no case here, so they come back blank, like any index out of range.
  switch (index) {
    case 0: {  // Access: a key
      p.setPen(QPen(QColor(150, 110, 0), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
      p.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 7.5));
      p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 11));
      p.drawLine(QPointF(10, 7.5), QPointF(10, 10));
      break;
    }
    case 4: {  // Status: a screen
      p.setPen(QPen(ink, 1.2));
      p.setBrush(QColor(170, 210, 255));
      p.drawRect(QRectF(1.5, 2.5, 13, 9));
      p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
      p.drawLine(QPointF(4.5, 14.5), QPointF(11.5, 14.5));
      break;
    }
    case 5: {  // Help
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 90, 200));
      p.drawEllipse(QRectF(1, 1, 14, 14));
      QFont font = p.font();
      font.setBold(true);
      font.setPixelSize(11);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case 6: {  // Start
      p.setPen(QPen(QColor(0, 100, 0), 1));
      p.setBrush(QColor(40, 170, 60));
      // A triangle pointing right: apex at (14, 8), base on x = 3.
      p.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(14, 8), QPointF(3, 14)}));
      break;
    }
    case 7: {  // Stop
      p.setPen(QPen(QColor(110, 0, 0), 1));
      p.setBrush(QColor(210, 40, 40));
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      break;
    }
    case 8: {  // Exit: a door with an arrow
      p.setPen(QPen(ink, 1.2));
      p.setBrush(QColor(190, 140, 90));
      p.drawRect(QRectF(1.5, 1.5, 8, 13));
      p.setPen(QPen(QColor(200, 30, 30), 2));
      p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
      p.drawLine(QPointF(12, 5), QPointF(14.5, 8));
      p.drawLine(QPointF(12, 11), QPointF(14.5, 8));
      break;
    }
    case 10: {  // Search: a magnifier
      p.setPen(QPen(ink, 2));
      p.setBrush(QColor(220, 240, 255));
      p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 10), QPointF(14, 14));
      break;
    }
    case 11: {  // Test line: a signal on a line
      p.setPen(QPen(QColor(0, 120, 0), 1.5));
      // A flat line with one spike up and one down in the middle.
      p.drawPolyline(QPolygonF(
          {QPointF(0.5, 9), QPointF(4, 9), QPointF(6, 3), QPointF(9, 14), QPointF(11, 9), QPointF(15.5, 9)}));
      break;
    }
    case 12: {  // Settings: a gear
      // The origin moves to the centre. Each tooth is drawn at the top and the painter then turns
      // 45 degrees, so eight teeth go once round the circle.
      p.translate(8, 8);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(90, 90, 110));
      for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
      }
      p.drawEllipse(QRectF(-5, -5, 10, 10));
      // The white hole is drawn over the filled centre.
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(-2, -2, 4, 4));
      break;
    }
    default: break;
  }
  return pixmap;
}

}  // namespace till::hub::gui
