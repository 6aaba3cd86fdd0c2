#pragma once
// One page on screen, rendered from what the page declares: its grid over the memory table, the
// "ECR" and "FTP" tool buttons dropping down the page's actions, the page's own buttons (one
// row each for the ECR and the FTP actions, wrapping where the window is narrow) and the grid's
// pop-up menu. The FTP parts show only where the model has the offline path.
#include <QWidget>
#include <map>
#include <string>

#include "tool/gui/action_bar.h"
#include "tool/shell/base_frame.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace till::prog {

class TDbGrid;
class TMemTableModel;

class TFrameView : public QWidget {
  Q_OBJECT

 public:
  TFrameView(TfrmBaseFrame& frame, QWidget* parent = nullptr);

  TfrmBaseFrame& Frame() const { return frame_; }
  TMemTableModel* Model() const { return model_; }
  TDbGrid* Grid() const { return DBG; }
  QAction* ActionOf(const std::string& id) const;

  // The pop-up menu the grid shows on a right click.
  QMenu* PopupMenu() const { return MainPopupMenu; }
  // Shows the FTP tool bar and the "FTP" submenu as the page says.
  void UpdateFtpPath();

  // Runs one of the page's actions; its error is shown as a message.
  void RunAction(const std::string& id);
  // The table changed outside the grid: show it again, keeping the current row and the
  // table's selection.
  void Reload();
  void Detach();
  void Attach();

  TDbGrid* DBG = nullptr;
  TActionBar* ToolBar1 = nullptr;  // "ECR" and the page's own buttons
  QToolButton* ToolButton1 = nullptr;
  TActionBar* tBarFTP = nullptr;  // "FTP" and the file actions
  QToolButton* tBtnFTP = nullptr;
  QMenu* mpmECR = nullptr;
  QMenu* mpmFTP = nullptr;
  QMenu* MainPopupMenu = nullptr;
  // Pages that show a picture instead of the grid: the picture in its frame, a line about it
  // and the picture's own pop-up menu.
  QLabel* imgPicture = nullptr;
  QLabel* lblPictureNote = nullptr;
  QMenu* mpmPicture = nullptr;

 private:
  void BuildActions();
  // Mirrors the grid's selected rows into the table's selection.
  void MirrorSelection();
  void ShowTableSelection();
  // The page's column widths, widened where a title needs more; again whenever the columns
  // change (the register pages make theirs when they read).
  void ApplyColumnWidths();
  void ShowPicture();
  std::string ColumnsSignature() const;

  TfrmBaseFrame& frame_;
  TMemTableModel* model_ = nullptr;
  std::map<std::string, QAction*> actions_;
  QAction* ftpSubmenu_ = nullptr;
  bool quietSelection_ = false;
  std::string shownColumns_;
};

}  // namespace till::prog
