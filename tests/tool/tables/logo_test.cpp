// The logo's dots and line codes on pixel buffers, and the logo page around them.
#include <functional>

#include "common/ini_file.h"
#include "page_fixture.h"
#include "tool/tables/logo_bitmap.h"
#include "tool/tables/logo_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

// Opaque black and opaque white. A zero top byte makes a pixel transparent, as
// DotsFollowTheLowestColourBit shows, so both colours set that byte to FF.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A picture whose pixel (x, y) is black when the predicate says so.
TPixelImage Picture(int width, int height, const std::function<bool(int, int)>& black) {
  // Pixels are stored row by row at index y * width + x. The sizes are widened to size_t before
  // multiplying, so a large picture cannot overflow int.
  TPixelImage p{width, height, std::vector<uint32_t>(std::size_t(width) * std::size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.Pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = black(x, y) ? kBlack : kWhite;
  return p;
}

// A line code has 96 hex digits of four dots each, with the leftmost dot in the high bit, so a
// logo line is 384 dots wide. Worked: dots at x = 0 and x = 7 give 1000 and 0001, that is "81".
// Black at every even x gives 1010, an 'A' in every digit.
TEST(LogoBitmap, LineCodes) {
  const struct {
    const char* name;
    std::function<bool(int, int)> black;
    std::string line0;
  } cases[] = {
      {"all white", [](int, int) { return false; }, std::string(96, '0')},
      {"all black", [](int, int) { return true; }, std::string(96, 'F')},
      {"64 black then white", [](int x, int) { return x < 64; }, std::string(16, 'F') + std::string(80, '0')},
      {"black, white, ...", [](int x, int) { return x % 2 == 0; }, std::string(96, 'A')},
      {"leftmost dot is the high bit", [](int x, int) { return x == 0 || x == 7; },
       "81" + std::string(94, '0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TPixelImage logo = FitLogoPicture(Picture(kLogoWidth, kLogoHeight, c.black));
    EXPECT_EQ(LogoLineCode(logo, 0), c.line0);
    EXPECT_EQ(LogoLineCode(logo, 63), c.line0);
  }
}

// A pixel counts as black when its lowest colour bit is clear, whatever its other bits are. So
// 0xFF8080FE is black, while 0xFF000001 is white although its other colour bits are zero. A fully
// transparent pixel is white.
TEST(LogoBitmap, DotsFollowTheLowestColourBit) {
  EXPECT_TRUE(IsBlackPixel(0xFF000000u));
  EXPECT_TRUE(IsBlackPixel(0xFF8080FEu));
  EXPECT_FALSE(IsBlackPixel(0xFFFFFFFFu));
  EXPECT_FALSE(IsBlackPixel(0xFF000001u));
  EXPECT_FALSE(IsBlackPixel(0x00000000u));  // transparent: the white page shows
}

// Fitting fills up to the logo size with white. Worked: the 100 black dots of row 19 make 25 'F'
// digits and 71 '0' digits, 96 in all. Row 20 lies below the picture and is all white.
TEST(LogoBitmap, PicturesAreCutOrExtendedWithWhite) {
  // A 100 x 20 black picture: black only in its own area.
  const TPixelImage small = FitLogoPicture(Picture(100, 20, [](int, int) { return true; }));
  ASSERT_EQ(small.Width, kLogoWidth);
  ASSERT_EQ(small.Height, kLogoHeight);
  EXPECT_EQ(LogoLineCode(small, 19), std::string(25, 'F') + std::string(71, '0'));
  EXPECT_EQ(LogoLineCode(small, 20), std::string(96, '0'));
  // A larger picture keeps its top-left corner.
  const TPixelImage big =
      FitLogoPicture(Picture(500, 100, [](int x, int y) { return x >= 380 || y == 63 || y == 64; }));
  // The picture is cut at the right edge. Of the black columns from x = 380 on, only 380 to 383
  // remain, which is the last digit. Row 63 is fully black, and row 64 falls outside the 64 lines.
  EXPECT_EQ(LogoLineCode(big, 0), std::string(95, '0') + "F");
  EXPECT_EQ(LogoLineCode(big, 63), std::string(96, 'F'));
  // A pixel buffer whose size is not width times height is refused with invalid_argument: here it
  // holds 99 pixels for 10 x 10.
  EXPECT_THROW(FitLogoPicture(TPixelImage{10, 10, std::vector<uint32_t>(99)}), std::invalid_argument);
}

// A line of 64 black dots warns at a limit of 64 or 60, but not at 65 or 250. Alternating dots do
// not warn even at a limit of 1, so what is counted is not simply the number of black pixels.
TEST(LogoBitmap, BlackDotThreshold) {
  const TPixelImage line64 =
      FitLogoPicture(Picture(kLogoWidth, kLogoHeight, [](int x, int y) { return y == 40 && x < 64; }));
  const TPixelImage alternating =
      FitLogoPicture(Picture(kLogoWidth, kLogoHeight, [](int x, int) { return x % 2 == 0; }));
  const struct {
    const TPixelImage* logo;
    int max;
    bool warn;
  } cases[] = {{&line64, 250, false},
               {&line64, 65, false},
               {&line64, 64, true},
               {&line64, 60, true},
               {&alternating, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(TooManyBlackDots(*c.logo, c.max), c.warn) << c.max;
}

// Settings() names the ini file in the fixture's dir. Each page gets it through SetSettingsFile
// before Configure.
class LogoPage : public PageTest {
 protected:
  // The settings file the main window would give the page.
  std::string Settings() const { return (dir / "tillprog.ini").string(); }
};

// The warning text the page shows when a loaded picture has too many black dots.
const char* const kWarning = "Прекалено много черни точки! Възможен е проблем при печат на логото.";

// Configure writes the default limit of 250 into [Logo] MaxBlackChar and leaves the [SETTINGS]
// keys in place.
TEST_F(LogoPage, MaxBlackCharIsWrittenBackToTheSettings) {
  WriteFile(dir / "tillprog.ini", "[SETTINGS]\r\nEcrLogNo=3\r\n");
  TfrmFrameLogo page(host);
  page.SetSettingsFile(Settings());
  page.Configure(24, 7500, 0);
  EXPECT_EQ(page.MaxBlackChar(), 250);
  IniFile ini(dir / "tillprog.ini");
  ini.Load();
  EXPECT_EQ(ini.ReadString("Logo", "MaxBlackChar"), "250");
  EXPECT_EQ(ini.ReadString("SETTINGS", "EcrLogNo"), "3");

  // The limit is written before strict is configured, so strict starts with a limit of 60.
  ini.WriteInteger("Logo", "MaxBlackChar", 60);
  ini.Save();
  TfrmFrameLogo strict(host);
  strict.SetSettingsFile(Settings());
  strict.Configure(24, 7500, 0);
  EXPECT_EQ(strict.MaxBlackChar(), 60);
  // An all-black 64 x 1 picture is one line of 64 black dots, which the limit of 60 warns about
  // with kind mkWarning.
  host.picture = Picture(64, 1, [](int, int) { return true; });
  host.openNames = {(dir / "logo.bmp").string()};
  Run(strict, "load-picture");
  EXPECT_EQ(host.messages, std::vector<std::string>{kWarning});
  EXPECT_EQ(host.kinds, std::vector<int>{mkWarning});
  host.messages.clear();
  host.openNames = {(dir / "logo.bmp").string()};
  Run(page, "load-picture");  // 64 < 250
  EXPECT_TRUE(host.messages.empty());
}

// Without a loaded picture, both make-write-file and write stop with the message, and no file is
// asked for.
TEST_F(LogoPage, WriteFileNeedsAPicture) {
  TfrmFrameLogo page(host);
  page.SetSettingsFile(Settings());
  page.Configure(24, 7500, 0);
  EXPECT_EQ(ErrorOf([&] { Run(page, "make-write-file"); }), "Моля заредете лого!");
  EXPECT_EQ(ErrorOf([&] { Run(page, "write"); }), "Моля заредете лого!");
  EXPECT_TRUE(host.saveRequests.empty());

  host.picture = Picture(8, 2, [](int x, int y) { return y == 1 && x < 4; });
  host.openNames = {(dir / "logo.png").string()};
  Run(page, "load-picture");
  ASSERT_TRUE(page.ShownPicture());
  EXPECT_EQ(page.ShownPicture()->Width, kLogoWidth);
  const auto lines = MakeFile(page, "make-write-file");
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[0], "W14;1;" + std::string(96, '0') + ";");
  EXPECT_EQ(lines[1], "W14;2;F" + std::string(95, '0') + ";");
  EXPECT_EQ(lines[63], "W14;64;" + std::string(96, '0') + ";");

  // A picture that cannot be read leaves the page without one.
  host.picture.reset();
  host.openNames = {(dir / "broken.png").string()};
  EXPECT_NE(ErrorOf([&] { Run(page, "load-picture"); }), "");
  EXPECT_FALSE(page.ShownPicture());

  // The logo page offers no response loading: the action shows an information message instead of
  // opening a file.
  Run(page, "load-response");
  EXPECT_EQ(host.messages.back(), "This function is not supported!");
  EXPECT_EQ(host.kinds.back(), mkInformation);
}

// When pages do not outlive an action, make-write-file asks the host for the picture itself. It
// makes one open request with the picture filter and keeps the chosen path.
TEST_F(LogoPage, WherePagesLiveForOneActionThePictureComesWithIt) {
  host.pagesOutliveActions = false;
  TfrmFrameLogo page(host);
  page.SetSettingsFile(Settings());
  page.Configure(24, 7500, 0);
  host.picture = Picture(8, 1, [](int x, int) { return x < 4; });
  host.openNames = {(dir / "logo.png").string()};
  const auto lines = MakeFile(page, "make-write-file");
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[0], "W14;1;F" + std::string(95, '0') + ";");
  EXPECT_EQ(page.PicturePath(), (dir / "logo.png").string());
  ASSERT_EQ(host.openRequests.size(), 1u);
  EXPECT_EQ(host.openRequests[0].Filter, "Pictures|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.pbm");

  // Without the picture argument the page says what it misses.
  TfrmFrameLogo fresh(host);
  fresh.SetSettingsFile(Settings());
  fresh.Configure(24, 7500, 0);
  EXPECT_EQ(ErrorOf([&] { Run(fresh, "write"); }), "Моля заредете лого!");
}

}  // namespace
}  // namespace till::test
