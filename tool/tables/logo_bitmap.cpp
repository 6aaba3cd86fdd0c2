/*
 * Turns a picture into the printer's logo form and measures its black dots. FitLogoPicture crops
 * or pads a picture with white to exactly 384 x 64, and LogoLineCode packs one line of that fitted
 * picture into 96 hexadecimal digits of four pixels each. Both dot checks work from those digit
 * strings, so they throw just as LogoLineCode does on a picture that was not fitted first.
 */
#include "tool/tables/logo_bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace till::prog {

bool IsBlackPixel(uint32_t argb) {
  // A pixel whose alpha byte is 0 counts as white whatever its colour bits hold.
  if ((argb >> 24) == 0) return false;
  return (argb & 1u) == 0;
}

TPixelImage FitLogoPicture(const TPixelImage& picture) {
  // The pixel vector must cover Width x Height before any row is copied, or the row iterators
  // below would run past its end.
  if (picture.Width < 0 || picture.Height < 0 ||
      picture.Pixels.size() < std::size_t(picture.Width) * std::size_t(picture.Height))
    throw std::invalid_argument("The picture's pixels do not fill its size");
  TPixelImage logo{kLogoWidth, kLogoHeight,
                   std::vector<uint32_t>(std::size_t(kLogoWidth) * kLogoHeight, kWhitePixel)};
  // Only the overlap of the two sizes is copied and the rest stays white: a 500 x 40 picture gives
  // its left 384 columns of rows 0-39, and rows 40-63 stay white.
  const int width = std::min(picture.Width, kLogoWidth);
  const int height = std::min(picture.Height, kLogoHeight);
  for (int y = 0; y < height; ++y) {
    // Source rows advance by the picture's own width, destination rows by kLogoWidth.
    const auto from = picture.Pixels.begin() + std::ptrdiff_t(y) * picture.Width;
    std::copy(from, from + width, logo.Pixels.begin() + std::ptrdiff_t(y) * kLogoWidth);
  }
  return logo;
}

std::string LogoLineCode(const TPixelImage& logo, int y) {
  if (logo.Width != kLogoWidth || logo.Height != kLogoHeight || y < 0 || y >= kLogoHeight ||
      logo.Pixels.size() != std::size_t(kLogoWidth) * kLogoHeight)
    throw std::invalid_argument("Not a logo line");
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string code;
  code.reserve(kLogoLineDigits);
  const uint32_t* line = logo.Pixels.data() + std::ptrdiff_t(y) * kLogoWidth;
  for (int x = 0; x < kLogoWidth; x += 4) {
    unsigned digit = 0;
    // The leftmost of the four pixels ends up in the highest bit: black, white, black, black gives
    // 1011, the digit 'B'.
    for (int bit = 0; bit < 4; ++bit) digit = (digit << 1) | (IsBlackPixel(line[x + bit]) ? 1u : 0u);
    code += kDigits[digit];
  }
  return code;
}

LogoDots CountLogoDots(const TPixelImage& logo) {
  LogoDots dots;
  for (int y = 0; y < kLogoHeight; ++y) {
    const std::string code = LogoLineCode(logo, y);
    dots.MostCountedInALine =
        std::max(dots.MostCountedInALine, 4 * int(std::count(code.begin(), code.end(), 'F')));
    for (char digit : code) {
      const int bits = digit <= '9' ? digit - '0' : digit - 'A' + 10;
      dots.Black += (bits & 1) + (bits >> 1 & 1) + (bits >> 2 & 1) + (bits >> 3 & 1);
    }
  }
  return dots;
}

bool TooManyBlackDots(const TPixelImage& logo, int maxBlackChar) {
  for (int y = 0; y < kLogoHeight; ++y) {
    const std::string code = LogoLineCode(logo, y);
    const auto full = std::count(code.begin(), code.end(), 'F');
    // With maxBlackChar 250, a line holding 63 'F' digits gives 252 >= 250, and the scan stops at
    // that first line.
    if (4 * full >= maxBlackChar) return true;
  }
  return false;
}

}  // namespace till::prog
