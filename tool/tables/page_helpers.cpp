/*
 * Holds helpers shared by the table pages: the load scope that restores the table and tells the
 * host, confirmation and cursor helpers, number formatting, text trimming, and the factories for
 * grid columns and actions.
 */
#include "tool/tables/page_helpers.h"

#include <stdexcept>

#include "common/fields.h"
#include "common/message_box.h"
#include "common/numbers.h"

namespace till::prog {

TableLoadScope::~TableLoadScope() {
  // Runs on every exit from a load, throwing or not: it drops an open edit, rewinds, and tells the
  // host.
  table_.Cancel();
  table_.First();
  host_.TableChanged();
}

bool AskYesNo(std::string_view text) {
  return ShowMessageBox(text, mkWarning, MessageButtons::YesNo) == MessageResult::Yes;
}

void PostPendingEdit(MemTable& table) {
  if (table.State() != TableState::Browse) table.Post();
}

void GoBackTo(MemTable& table, std::string_view field, const FieldValue& key) {
  // A null key or an unmatched key both fall back to the first row.
  if (key.IsNull() || !table.Locate(field, key)) table.First();
}

std::string FormatNumber(std::string_view format, int64_t n) {
  std::string text(format);
  auto at = text.find("%d");
  if (at == std::string::npos) at = text.find("%s");
  // Only the first "%d" is replaced, or the first "%s" when there is no "%d". For example, "Read
  // table %d row 1" with 5 gives "Read table 5 row 1".
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

int FieldIntDef(std::string_view text, int k, int def) { return ReadIntDef(GetField(text, k), def); }

int FirstCharNumber(std::string_view line) {
  // Only the first character is read: "7x" gives 7, while an empty line or a non-digit start
  // throws.
  if (line.empty() || line.front() < '0' || line.front() > '9')
    throw std::runtime_error("'" + std::string(line.substr(0, line.empty() ? 0 : 1)) +
                             "' is not a valid integer value");
  return line.front() - '0';
}

namespace {
// Every byte up to and including space counts as blank, control characters among them.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimLeftText(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return std::string(text);
}

std::string TrimText(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return TrimLeftText(text);
}

TGridColumn Column(std::string field, std::string title, int width, bool readOnly,
                   std::string displayFormat) {
  TGridColumn c;
  c.FieldName = std::move(field);
  c.Title = std::move(title);
  c.Width = width;
  c.ReadOnly = readOnly;
  c.DisplayFormat = std::move(displayFormat);
  return c;
}

TFrameAction EcrAction(std::string id, std::string caption, std::string category,
                       std::function<void()> execute) {
  TFrameAction a;
  a.Id = std::move(id);
  a.Caption = std::move(caption);
  a.Category = std::move(category);
  // ECR actions appear in the ECR menu, the page toolbar and the popup menu; file actions appear
  // only in the file menu and its toolbar.
  a.Placement = fpEcrMenu | fpPageToolBar | fpPopup;
  a.Execute = std::move(execute);
  return a;
}

TFrameAction FileAction(std::string id, std::string caption, std::string category,
                        std::function<void()> execute) {
  TFrameAction a;
  a.Id = std::move(id);
  a.Caption = std::move(caption);
  a.Category = std::move(category);
  a.Placement = fpFtpMenu | fpFtpToolBar;
  a.Execute = std::move(execute);
  return a;
}

}  // namespace till::prog
