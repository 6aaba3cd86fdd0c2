#pragma once
// What the pages ask of the desktop window: the platform's file dialogs (a page's filter
// "Text file|*.txt" becomes Qt's "Text file (*.txt *.TXT)"), input boxes, pictures decoded by
// QImage, the main window's connection settings and item-line count, and the progress dialog.
#include <QString>
#include <functional>

#include "tool/gui/qt_progress_runner.h"
#include "tool/shell/frame_host.h"

class QWidget;

namespace till::prog {

class TfmMainLogic;

// "Desc|*.a;*.b|All files (*.*)|*.*" in Qt's form; patterns match either case.
QString QtFileFilter(const std::string& filter);
// The platform's file dialog for a page's request over parent; nullopt on Cancel.
std::optional<std::string> QtFileDialog(QWidget* parent, const TFileDialogRequest& request, bool save);

class GuiFrameHost : public IFrameHost {
 public:
  GuiFrameHost() = default;
  void SetLogic(TfmMainLogic* logic) { logic_ = logic; }
  void SetWindow(QWidget* window);

  EcrConnection Connection() const override;
  IProgressRunner& Runner() override { return runner_; }
  std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& value) override;
  TPixelImage LoadPicture(const std::string& path) override;
  // The platform's folder dialog; nullopt on Cancel.
  virtual std::optional<std::string> FolderName(const std::string& title);
  int ItemLinesCount() const override;
  void SetItemLinesCount(int count) override;
  void TableChanged() override {
    if (OnTableChanged) OnTableChanged();
  }

  QtProgressRunner& ProgressRunner() { return runner_; }
  std::function<void()> OnTableChanged;

 private:
  TfmMainLogic* logic_ = nullptr;
  QWidget* window_ = nullptr;
  QtProgressRunner runner_;
};

}  // namespace till::prog
