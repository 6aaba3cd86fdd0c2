#pragma once
// The logo page: a black-and-white picture of 384 x 64 dots for the ECR's printer, loaded from a
// file, checked for too many black dots and written into ECR table 14 or a command file. It
// shows the picture instead of a grid; the logo is never read back.
#include <optional>
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TfrmFrameLogo : public TfrmBaseFrame {
 public:
  static constexpr int kDefaultMaxBlackChar = 250;

  explicit TfrmFrameLogo(IFrameHost& host);

  int GetTableNumber() const override { return 14; }
  static std::string PageCaption() { return "Logo"; }
  // Reads MaxBlackChar from section "Logo" of the program's INI file and writes it back, so the
  // key is there for the user to change.
  void Configure(int lineWidth, int itemLines, int spare) override;

  // The program's INI file: the one the main window gave (SetSettingsFile); without that, the
  // executable's path with the extension ".ini".
  virtual std::string SettingsPath() const;
  int MaxBlackChar() const { return maxBlackChar_; }

  // What the page shows: the loaded picture fitted to 384 x 64; none before a load.
  const std::optional<TPixelImage>& ShownPicture() const { return shown_; }
  const std::string& PicturePath() const { return picturePath_; }

  bool ShowsPicture() const override { return true; }
  const TPixelImage* Picture() const override { return shown_ ? &*shown_ : nullptr; }
  // "384 x 64 dots, 812 black; at most 96 in one line (the printer's limit: 250)".
  std::string PictureNote() const override;

  // W14;<row>;<digits>; for the 64 lines.
  std::vector<std::string> WriteCommandLines() const;

  void LoadLogoFromFile();
  // Loads the picture from the path (the page then remembers it) and warns about black dots.
  void LoadPicture(const std::string& path);
  void WriteLogo();
  void CreateWriteFile();
  void LoadFromFile();

 private:
  void RequirePicture() const;
  // Where pages do not outlive an action (tillprog-cli), the picture is the action's first
  // argument: asks for it as "Load logo from file" does. True when it loaded one now.
  bool LoadPictureWithAction();

  std::optional<TPixelImage> loaded_;  // the picture exactly as read
  std::optional<TPixelImage> shown_;
  std::string picturePath_;
  int maxBlackChar_ = kDefaultMaxBlackChar;
};

}  // namespace till::prog
