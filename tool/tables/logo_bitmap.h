#pragma once
// The ECR's logo as the printer takes it: 384 x 64 dots, each line sent as 96 hexadecimal
// digits of four dots each, the leftmost dot the highest bit, a black dot a 1 bit.
#include <cstdint>
#include <string>

#include "tool/shell/frame_host.h"

namespace till::prog {

inline constexpr int kLogoWidth = 384;
inline constexpr int kLogoHeight = 64;
inline constexpr int kLogoLineDigits = kLogoWidth / 4;
inline constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;

// Black when the lowest bit of the colour is 0 (pictures are meant to be black and white).
// A fully transparent pixel shows the white page behind it.
bool IsBlackPixel(uint32_t argb);

// The picture cut from its top-left corner to 384 x 64, or extended with white.
TPixelImage FitLogoPicture(const TPixelImage& picture);

// Line y of a fitted picture as 96 upper-case hexadecimal digits.
std::string LogoLineCode(const TPixelImage& logo, int y);

// True when some line, from the top, holds so many groups of four black dots that four times
// their number reaches maxBlackChar: the printer may fail on it.
bool TooManyBlackDots(const TPixelImage& logo, int maxBlackChar);

// The black dots of a fitted picture, and the most that the check above counts in one line.
struct LogoDots {
  int Black = 0;
  int MostCountedInALine = 0;
};
LogoDots CountLogoDots(const TPixelImage& logo);

}  // namespace till::prog
