#pragma once
// The page base every table page derives from: its memory table, grid columns and actions, the
// hooks the main window and the offline path call, and the file conventions of command and
// response files. No user interface here: the front ends render a page from what it declares.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tool/shell/frame_action.h"
#include "tool/shell/frame_host.h"
#include "tool/shell/grid_column.h"
#include "tool/shell/mem_table.h"
#include "tool/shell/row_check_report.h"

namespace till::prog {

// Grid permissions, for the grid and the data navigator.
struct TGridPermissions {
  bool AllowEdit = true;
  bool AllowInsert = true;
  bool AllowDelete = true;
};

// How a page's grid shows its text: pages whose lines are padded with blanks (receipt lines
// centred or right-aligned, register columns) line up only in a fixed-pitch font.
struct TGridLook {
  bool FixedPitch = false;
};

class TfrmBaseFrame {
 public:
  explicit TfrmBaseFrame(IFrameHost& host);
  virtual ~TfrmBaseFrame();
  TfrmBaseFrame(const TfrmBaseFrame&) = delete;
  TfrmBaseFrame& operator=(const TfrmBaseFrame&) = delete;

  // The ECR table number of the page's command-file lines. The base has none: asking it fails
  // with a conversion error.
  virtual int GetTableNumber() const;
  // Two lines: the response extension, and "R<table>;0;".
  virtual void MakeReadFile(const std::string& fileName, const std::string& responseExt);
  // Two lines: ".RRI" and "T<table>;0;".
  virtual void MakeReportFile(const std::string& fileName);
  // File > "New". The base empties the table; pages with fixed rows refill them.
  virtual void ClearTable();
  // Called once after creation with the model's receipt line width and item-line count.
  virtual void Configure(int lineWidth, int itemLines, int spare);
  // A page that shows a picture instead of a grid (the logo): true, with the picture (nullptr
  // before one is loaded) and a line about it under the picture.
  virtual bool ShowsPicture() const { return false; }
  virtual const TPixelImage* Picture() const { return nullptr; }
  virtual std::string PictureNote() const { return {}; }
  // The tab caption; each page class answers its own (see TFrameClass::PageCaption).
  static std::string PageCaption() { return "<no name>"; }

  // SaveDlg; a name part of 26 characters or more is refused with "The file name is too long!".
  bool AskCommandFileName();
  // The table number of a response-file line: the digits before its first ";".
  static int LineTableNumber(std::string_view line);
  void ShowFtpPath(bool visible) { ftpPathVisible_ = visible; }
  bool FtpPathVisible() const { return ftpPathVisible_; }
  // The program's settings file, for a page that keeps keys of its own there; the main window
  // gives it before Configure. Empty when none was given.
  void SetSettingsFile(std::string path) { settingsFile_ = std::move(path); }
  const std::string& SettingsFile() const { return settingsFile_; }

  ::till::prog::MemTable MemTable;
  std::vector<TGridColumn> Columns;
  TGridPermissions Permissions;
  TGridLook GridLook;
  TFileDialogRequest OpenDlg{"", "Response file|*.rsp", "*.rsp", ""};
  TFileDialogRequest SaveDlg{"", "Text file|*.txt", "*.txt", ""};
  std::string CommandFileName;  // set by the last successful AskCommandFileName

  // The rows an action sends to the ECR, directly or through a command file, by its id: "write"
  // and "make-write-file" all rows, "write-selected" and "make-write-selected-file" the selected
  // ones, "write-current" the current one. Such an action checks those rows before it runs.
  enum class RowsSent { None, All, Selected, Current };
  static RowsSent RowsSentBy(std::string_view actionId);
  // Whether any action of the page sends rows.
  bool SendsRows() const;

  // Runs the rows through what they meet on their way to the ECR: the page's checks (when
  // pageChecks; the row is put in edit and cancelled again), and for every text the ECR gets,
  // the separators, the code page and the code table of the connection.
  TRowCheckReport CheckRowsForEcr(const std::vector<Bookmark>& rows, bool pageChecks);
  // The fields whose texts go to the ECR: text fields the grid does not show read-only.
  virtual std::vector<int> EcrTextFields() const;
  // The page-file line each row was loaded from, for messages that name it.
  void SetRowLines(const std::vector<std::pair<Bookmark, int>>& lines);
  int RowLine(Bookmark row) const;

  const std::vector<TFrameAction>& Actions() const { return actions_; }
  const TFrameAction* FindAction(std::string_view id) const;
  TFrameAction* FindAction(std::string_view id);
  IFrameHost& Host() const { return host_; }

 protected:
  void AddAction(TFrameAction action);

  // Offline-path file helpers every page uses.
  // Asks OpenDlg for a response file with the filter "Responce file (*EXT)|*EXT"; nullopt on
  // Cancel.
  std::optional<std::string> AskResponseFile(const std::string& responseExt);
  // The lines of a response or command file as UTF-8 (a file that is not valid UTF-8 is read in
  // the code page of the code table in use); CR LF or LF endings, no empty last line.
  std::vector<std::string> ReadFileLines(const std::string& path) const;
  // Fails with "This file is not for this table!" unless the first line's table number is this
  // page's; an empty file fails the same way.
  void CheckResponseTable(const std::vector<std::string>& lines) const;
  // No line with any text: what an ECR leaves for a report without sales.
  static bool HoldsNoLines(const std::vector<std::string>& lines);
  // Writes lines ending in CR LF, replacing the file whole or not at all.
  static void WriteFileLines(const std::string& path, const std::vector<std::string>& lines);
  // Runs a worker under the host's progress view; false when it failed (the error was shown).
  bool RunWorker(TSmProgressThread& worker, const std::string& caption);

 private:
  // Before a job that sends rows: refuses the job when any of its rows fails (nothing is sent),
  // shows the warnings otherwise.
  void CheckRowsBeforeSending(RowsSent rows);

  IFrameHost& host_;
  std::vector<TFrameAction> actions_;
  bool ftpPathVisible_ = true;
  std::string settingsFile_;
  std::unordered_map<Bookmark, int> rowLines_;
};

}  // namespace till::prog
