#pragma once
// Small pieces every common-table page uses: its questions, the edit it posts before an action,
// the texts of its captions, the numbers of its file lines and the shape of its actions.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "tool/shell/frame_action.h"
#include "tool/shell/frame_host.h"
#include "tool/shell/grid_column.h"
#include "tool/shell/mem_table.h"

namespace till::prog {

// A load of rows from a file: whichever way it ends, a half-made row goes, the first row becomes
// current and the view redraws.
class TableLoadScope {
 public:
  TableLoadScope(MemTable& table, IFrameHost& host) : table_(table), host_(host) {}
  ~TableLoadScope();
  TableLoadScope(const TableLoadScope&) = delete;
  TableLoadScope& operator=(const TableLoadScope&) = delete;

 private:
  MemTable& table_;
  IFrameHost& host_;
};

// A warning box with Yes and No; true on Yes.
bool AskYesNo(std::string_view text);
// Posts the row being edited, if any (the check of the page may refuse it).
void PostPendingEdit(MemTable& table);
// Makes the row with this integer key current again; the first row when it is gone.
void GoBackTo(MemTable& table, std::string_view field, const FieldValue& key);

// The text with its first "%d" (or "%s") replaced by the number.
std::string FormatNumber(std::string_view format, int64_t n);
// Field k of a ';'-field text as an integer; def when it is not one.
int FieldIntDef(std::string_view text, int k, int def);
// The first character of a line read as a number, as a whole-text integer conversion would:
// a character that is not a digit fails with the conversion error.
int FirstCharNumber(std::string_view line);
// Blanks and control characters cut from both ends, or from the start only.
std::string TrimText(std::string_view text);
std::string TrimLeftText(std::string_view text);

// A grid column; width in pixels.
TGridColumn Column(std::string field, std::string title, int width = 64, bool readOnly = false,
                   std::string displayFormat = {});

// An ECR action: the page's tool bar, its pop-up menu and the "ECR" submenu.
TFrameAction EcrAction(std::string id, std::string caption, std::string category,
                       std::function<void()> execute);
// A file action of the offline path: the FTP tool bar and the "FTP" submenu.
TFrameAction FileAction(std::string id, std::string caption, std::string category,
                        std::function<void()> execute);

}  // namespace till::prog
