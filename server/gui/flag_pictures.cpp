/*
 * Draws the language flags into pixmaps with QPainter instead of loading image files. FlagPicture
 * picks a drawing per index from a switch. The plain striped flags use the stripe helpers, and
 * UnitedStates draws the one with a canton. The whole picture is then outlined in grey. An index
 * outside 1..kFlagCount-1 yields a fully transparent picture with no outline.
 */
#include "server/gui/flag_pictures.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <initializer_list>

namespace till::hub::gui {
namespace {

// Splits the height into bands, top to bottom, one per colour. Integer division pushes any
// remainder into the later bands, and the last band always ends at the bottom edge. For height 16
// and three colours the bands are 0-5, 5-10 and 10-16.
void HorizontalStripes(QPainter& p, const QRect& r, std::initializer_list<QColor> colours) {
  const int n = static_cast<int>(colours.size());
  int i = 0;
  for (const QColor& c : colours) {
    const int top = r.top() + r.height() * i / n;
    const int bottom = r.top() + r.height() * (i + 1) / n;
    p.fillRect(QRect(r.left(), top, r.width(), bottom - top), c);
    ++i;
  }
}

// The same split across the width, left to right, with the last band ending at the right edge.
void VerticalStripes(QPainter& p, const QRect& r, std::initializer_list<QColor> colours) {
  const int n = static_cast<int>(colours.size());
  int i = 0;
  for (const QColor& c : colours) {
    const int left = r.left() + r.width() * i / n;
    const int right = r.left() + r.width() * (i + 1) / n;
    p.fillRect(QRect(left, r.top(), right - left, r.height()), c);
    ++i;
  }
}

void UnitedStates(QPainter& p, const QRect& r) {
  const QColor red(178, 34, 52);
  const QColor white(Qt::white);
  for (int i = 0; i < 13; ++i) {
    const int top = r.top() + r.height() * i / 13;
    const int bottom = r.top() + r.height() * (i + 1) / 13;
    p.fillRect(QRect(r.left(), top, r.width(), bottom - top), i % 2 == 0 ? red : white);
  }
  // For the default 24 by 16 picture the canton is 9 by 8 pixels (24*2/5, 16*7/13), covering the
  // top seven of the thirteen stripes.
  const QRect canton(r.left(), r.top(), r.width() * 2 / 5, r.height() * 7 / 13);
  p.fillRect(canton, QColor(60, 59, 110));
  // A few white dots stand for the stars at this size.
  p.setPen(Qt::NoPen);
  p.setBrush(white);
  // The dots scale with the canton but never drop below one pixel; at a canton 8 pixels high that
  // is 8/6 = 1.
  const int dot = std::max(1, canton.height() / 6);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int x = canton.left() + canton.width() * (2 * col + 1) / 6 - dot / 2;
      const int y = canton.top() + canton.height() * (2 * row + 1) / 6 - dot / 2;
      p.drawRect(x, y, dot, dot);
    }
  }
}

}  // namespace

QPixmap FlagPicture(int index, QSize size) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  if (index < 1 || index >= kFlagCount) return picture;
  QPainter p(&picture);
  const QRect r(0, 0, size.width(), size.height());
  switch (index) {
    case 1:  // Bulgaria
      HorizontalStripes(p, r, {Qt::white, QColor(0, 150, 110), QColor(214, 38, 18)});
      break;
    case 2: UnitedStates(p, r); break;
    case 3:  // Russia
      HorizontalStripes(p, r, {Qt::white, QColor(0, 57, 166), QColor(213, 43, 30)});
      break;
    case 4:  // Ukraine
      HorizontalStripes(p, r, {QColor(0, 87, 183), QColor(255, 215, 0)});
      break;
    case 5:  // France
      VerticalStripes(p, r, {QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)});
      break;
    case 6:  // Lithuania
      HorizontalStripes(p, r, {QColor(253, 185, 19), QColor(0, 106, 68), QColor(193, 39, 45)});
      break;
    case 7:  // Estonia
      HorizontalStripes(p, r, {QColor(0, 114, 206), Qt::black, Qt::white});
      break;
  }
  p.setPen(QColor(96, 96, 96));
  p.setBrush(Qt::NoBrush);
  // Shrunk by one pixel on the right and bottom so the pen's outline falls inside the pixmap.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  return picture;
}

}  // namespace till::hub::gui
