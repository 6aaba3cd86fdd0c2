/*
 * Reads a picture file through Qt's image reader, converts it to 32-bit ARGB and copies it row by
 * row into a TPixelImage, whose Pixels hold Width times Height values, top row first.
 */
#include "apps/cli_picture_loader.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <stdexcept>

namespace till::prog {

TPixelImage LoadPictureWithQt(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  if (image.isNull())
    throw std::runtime_error("Cannot load picture \"" + path + "\": " + reader.errorString().toStdString());
  // After the conversion each scan line starts with one uint32_t per pixel, which the row copy
  // below reads directly.
  image = image.convertToFormat(QImage::Format_ARGB32);
  TPixelImage result;
  result.Width = image.width();
  result.Height = image.height();
  result.Pixels.reserve(std::size_t(result.Width) * std::size_t(result.Height));
  for (int y = 0; y < result.Height; ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    result.Pixels.insert(result.Pixels.end(), line, line + result.Width);
  }
  return result;
}

}  // namespace till::prog
