#pragma once
// What a page asks of the window it hangs in. The desktop GUI answers with dialogs; tillprog-cli
// answers from its command line (a file argument, --yes, --rows) and fails where it cannot.
// Questions and messages go through ShowMessageBox (common/message_box.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/shell/ecr_connection.h"
#include "tool/shell/progress_runner.h"

namespace till::prog {

struct TFileDialogRequest {
  std::string Title;
  std::string Filter;      // "Text file|*.txt", "Responce file (*.RI)|*.RI"
  std::string DefaultExt;  // "*.txt"
  std::string InitialPath;
};

// A decoded picture: 32-bit 0xAARRGGBB pixels, row by row.
struct TPixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
};

class IFrameHost {
 public:
  virtual ~IFrameHost() = default;

  virtual EcrConnection Connection() const = 0;
  virtual IProgressRunner& Runner() = 0;

  // SaveDlg / OpenDlg of the page; nullopt on Cancel.
  virtual std::optional<std::string> SaveFileName(const TFileDialogRequest& request) = 0;
  virtual std::optional<std::string> OpenFileName(const TFileDialogRequest& request) = 0;
  // A one-line input box (InputQuery); nullopt on Cancel.
  virtual std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                               const std::string& value) = 0;
  // Decodes a picture file with the platform's image readers; throws with the reader's error.
  virtual TPixelImage LoadPicture(const std::string& path) = 0;

  // The main window's item-line count, and setting it (which saves the settings).
  virtual int ItemLinesCount() const = 0;
  virtual void SetItemLinesCount(int count) = 0;

  // The page's table changed outside the grid's own edits (a worker filled it): redraw.
  virtual void TableChanged() {}

  // False where a page lives for one action only (tillprog-cli): what the page would keep from
  // an earlier action (a loaded picture) then comes with the action's own arguments.
  virtual bool PagesOutliveActions() const { return true; }
};

}  // namespace till::prog
