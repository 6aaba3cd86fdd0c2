#pragma once
// One command of a page: what the user sees (caption, hint, where it appears) and what it does.
// Both front ends show the same list; tillprog-cli calls an action by its Id.
#include <functional>
#include <string>

namespace till::prog {

// Where an action appears. The ECR and FTP tool buttons drop down the same items as the grid's
// pop-up submenus "ECR" and "FTP".
enum FramePlacement : unsigned {
  fpEcrMenu = 1u << 0,      // "ECR" tool button and pop-up submenu mpmECR
  fpFtpMenu = 1u << 1,      // "FTP" tool button and pop-up submenu mpmFTP
  fpPageToolBar = 1u << 2,  // a button on the page's own tool bar (ECR commands)
  fpFtpToolBar = 1u << 3,   // a button on the FTP tool bar (file actions)
  fpPopup = 1u << 4,        // an item of the page's PopupMenu
};

struct TFrameAction {
  std::string Id;  // stable name: "read", "read-selected", "make-read-file", ...
  std::string Caption;
  std::string Hint;      // the caption when empty
  std::string Category;  // "ECRCommands", "TableCommands", "FileCommands"
  unsigned Placement = 0;
  std::function<void()> Execute;
  // Actions that act on the selected rows have an "-selected" twin of an all-rows action;
  // tillprog-cli picks the twin when --rows is given.
  bool UsesSelection = false;

  const std::string& ShownHint() const { return Hint.empty() ? Caption : Hint; }
};

}  // namespace till::prog
