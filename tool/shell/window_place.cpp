/*
 * Keeps the window's frame and its maximized flag in the INI file's [Window] section, and fits a
 * frame to a screen. Load keeps a frame only when its width and height are positive. Save writes
 * the four frame keys only when a frame is present, so without one the earlier values stay.
 * Without a stored frame, the window gets the preferred size, capped by the screen and centred.
 */
#include "tool/shell/window_place.h"

#include <algorithm>

#include "common/ini_file.h"

namespace till::prog {
namespace {

constexpr const char* kWindow = "Window";
// Enough for the page list, a grid of the widest register page and the tool bars.
constexpr int kPreferredWidth = 1100;
constexpr int kPreferredHeight = 720;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 300;

}  // namespace

WindowPlace LoadWindowPlace(const std::string& iniPath) {
  IniFile ini(iniPath);
  ini.Load();
  WindowPlace place;
  place.Maximized = ini.ReadBool(kWindow, "Maximized", false);
  const WindowRect r{ini.ReadInteger(kWindow, "Left", 0), ini.ReadInteger(kWindow, "Top", 0),
                     ini.ReadInteger(kWindow, "Width", 0), ini.ReadInteger(kWindow, "Height", 0)};
  if (r.Width > 0 && r.Height > 0) place.Normal = r;
  return place;
}

void SaveWindowPlace(const std::string& iniPath, const WindowPlace& place) {
  IniFile ini(iniPath);
  ini.Load();
  if (place.Normal) {
    ini.WriteInteger(kWindow, "Left", place.Normal->Left);
    ini.WriteInteger(kWindow, "Top", place.Normal->Top);
    ini.WriteInteger(kWindow, "Width", place.Normal->Width);
    ini.WriteInteger(kWindow, "Height", place.Normal->Height);
  }
  ini.WriteInteger(kWindow, "Maximized", place.Maximized ? 1 : 0);
  ini.Save();
}

WindowRect PlaceOnScreen(const std::optional<WindowRect>& stored, const WindowRect& screen) {
  WindowRect r;
  if (stored) {
    r = *stored;
    // The lower bound is capped by the screen, so clamp's low bound never exceeds its high bound
    // on a screen under 400 wide.
    r.Width = std::clamp(r.Width, std::min(kMinWidth, screen.Width), screen.Width);
    r.Height = std::clamp(r.Height, std::min(kMinHeight, screen.Height), screen.Height);
    // Moved back onto the screen, whole: a screen that has gone leaves no window out of reach.
    r.Left = std::clamp(r.Left, screen.Left, screen.Left + screen.Width - r.Width);
    r.Top = std::clamp(r.Top, screen.Top, screen.Top + screen.Height - r.Height);
    return r;
  }
  r.Width = std::min(kPreferredWidth, screen.Width);
  r.Height = std::min(kPreferredHeight, screen.Height);
  // Example: a 1280 by 800 screen at 0,0 gives 1100 by 720 at Left 90, Top 40.
  r.Left = screen.Left + (screen.Width - r.Width) / 2;
  r.Top = screen.Top + (screen.Height - r.Height) / 2;
  return r;
}

}  // namespace till::prog
