#pragma once
// The flag pictures of the interface languages, drawn rather than shipped: index 1 "bgr",
// 2 "enu", 3 "rus", 4 "ukr", 5 "fra", 6 "lth", 7 "eti"; 0 (no flag) is a blank picture.
#include <QPixmap>
#include <QSize>

namespace till::hub::gui {

inline constexpr int kFlagCount = 8;  // with the blank one

QPixmap FlagPicture(int index, QSize size = QSize(24, 16));

}  // namespace till::hub::gui
