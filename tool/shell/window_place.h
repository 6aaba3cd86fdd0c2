#pragma once
// Where Tillprog's window opens: where the user left it, as long as that is on the screen, or
// else a size that fits the screen. Kept in the settings file's [Window] section.
#include <optional>
#include <string>

namespace till::prog {

struct WindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowPlace {
  std::optional<WindowRect> Normal;  // the window's frame when it is not maximized
  bool Maximized = false;
};

WindowPlace LoadWindowPlace(const std::string& iniPath);
// Other sections and keys of the file stay as they are.
void SaveWindowPlace(const std::string& iniPath, const WindowPlace& place);

// The rectangle to open at on a screen's free area: the stored one, made to fit and moved onto
// the screen; without one a window as large as the pages want, up to the screen, centred.
WindowRect PlaceOnScreen(const std::optional<WindowRect>& stored, const WindowRect& screen);

}  // namespace till::prog
