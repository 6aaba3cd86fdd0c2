/*
 * Holds the main window's logic for both front ends: the settings in the ini file, the pages of
 * the chosen ECR model, and the page file commands. BuildPages creates every page the model lists,
 * while BuildPage creates only the one with a given tillprog-cli name. Each page keeps a
 * fingerprint of its table as it was created, loaded or saved, and PagesHoldingData compares
 * against it to tell which pages would lose rows on a model switch. Each settings change writes
 * the ini file at once.
 */
#include "tool/shell/main_logic.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <stdexcept>

#include "common/code_tables.h"
#include "common/message_box.h"
#include "common/version.h"
#include "tool/shell/csv_table_format.h"

namespace till::prog {
namespace {

// A whole decimal number with optional blanks around it and an optional sign.
std::optional<long> ReadWholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // At most nine digits, so the value always fits a long; only spaces are trimmed, so "12 3" or a
  // tab is refused and "-0" gives 0.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string Format(const char* format, int a, int b) {
  char buffer[160];
  // Text beyond the buffer is cut off.
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

TfmMainLogic::TfmMainLogic(IFrameHost& host, std::string iniPath)
    : host_(host), iniPath_(std::move(iniPath)) {
  // The program's number formats do not follow the user's regional settings (a GUI toolkit
  // may have switched the C library to them). The project's number and date helpers never
  // consult the locale; this keeps anything else that does on '.' as well.
  std::setlocale(LC_NUMERIC, "C");
}

void TfmMainLogic::LoadSettings() { Settings.LoadSettings(iniPath_); }

void TfmMainLogic::SaveSettings() { Settings.SaveSettings(iniPath_); }

namespace {

// Any index outside 1..kModelCount means the first model.
int ModelPosition(int index) { return index >= 1 && index <= kModelCount ? index : 1; }

TPage MakePage(const TFrameClass& frameClass, const TEcrModel& model, IFrameHost& host,
               const std::string& iniPath) {
  TPage page;
  page.Class = &frameClass;
  page.Caption = frameClass.PageCaption();
  page.Frame = frameClass.Create(host);
  page.Frame->SetSettingsFile(iniPath);
  page.Frame->Configure(model.LineWidth, model.ItemLines, 0);
  page.Frame->ShowFtpPath(model.FtpSdPath);
  // The fingerprint is taken after Configure, so a newly built page counts as holding no data.
  page.Kept = TableFingerprint(page.Frame->MemTable);
  return page;
}

// FNV-1a, 64 bits.
class Fnv {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
  }
  uint64_t Hash() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

// Throws at the first page whose class name is empty or unregistered, keeping the pages built
// before it; ItemLinesCount takes the model's value only when the model has at least one page.
void TfmMainLogic::BuildPages() {
  pages_.clear();
  const int modelIndex = ModelPosition(Settings.EcrModelIndex);
  const TEcrModel& model = EcrModelAt(modelIndex);
  for (int i = 1; i <= model.FrameCount; ++i) {
    const std::string_view name = model.Frames[std::size_t(i - 1)];
    const TFrameClass* frameClass = name.empty() ? nullptr : FindClass(name);
    if (!frameClass)
      throw std::runtime_error(
          Format("Error !\r\nTfrmBaseFrameClass in ModelList[%d].Frames[%d] is NIL !", modelIndex, i));
    Settings.ItemLinesCount = model.ItemLines;
    pages_.push_back(MakePage(*frameClass, model, host_, iniPath_));
  }
}

// Pages with an empty or unknown class name are skipped rather than refused; on false no page is
// left.
bool TfmMainLogic::BuildPage(std::string_view cliPage) {
  pages_.clear();
  const TEcrModel& model = EcrModelAt(ModelPosition(Settings.EcrModelIndex));
  for (int i = 0; i < model.FrameCount; ++i) {
    const std::string_view name = model.Frames[std::size_t(i)];
    const TFrameClass* frameClass = name.empty() ? nullptr : FindClass(name);
    if (!frameClass || frameClass->CliPage != cliPage) continue;
    Settings.ItemLinesCount = model.ItemLines;
    pages_.push_back(MakePage(*frameClass, model, host_, iniPath_));
    return true;
  }
  return false;
}

std::string TfmMainLogic::BaseTitle() const {
  std::string version = VersionText();  // "v1.2.3.4": the title shows v1.2.3
  if (const auto dot = version.rfind('.'); dot != std::string::npos) version.erase(dot);
  return "Tillprog (Bulgaria) " + version;
}

std::string TfmMainLogic::Caption() const { return BaseTitle() + "  -  " + std::string(Model().Name); }

std::string TfmMainLogic::StatusText() const {
  return "ECR Log. No: " + std::to_string(Settings.EcrLogNo) + "    ECR Server IP: " + Settings.ServerIP +
         "    ECR Server Port: " + std::to_string(Settings.ServerPort);
}

namespace {

TPage& PageAt(std::vector<TPage>& pages, std::size_t page) {
  // The message counts pages from 1.
  if (page >= pages.size()) throw std::out_of_range("No page " + std::to_string(page + 1));
  return pages[page];
}

// The file commands work on the posted rows: a row being edited is posted first.
void PostPending(MemTable& table) {
  if (table.State() != TableState::Browse) table.Post();
}

}  // namespace

void TfmMainLogic::NewPage(std::size_t page) {
  TPage& p = PageAt(pages_, page);
  PostPending(p.Frame->MemTable);
  p.Frame->ClearTable();
  // The fingerprint is taken after the clear, so an emptied page counts as holding no data.
  p.Kept = TableFingerprint(p.Frame->MemTable);
}

void TfmMainLogic::LoadPage(std::size_t page, const std::string& path) {
  TPage& p = PageAt(pages_, page);
  MemTable& table = p.Frame->MemTable;
  PostPending(table);
  // The code page follows the code table setting, with CP1251 when that table names none.
  const char* codePage = CodeTablePcCodePage(Settings.CodeTableIndex);
  const CsvTableFormat format(codePage ? codePage : "CP1251");
  const std::string bytes = CsvTableFormat::ReadFileBytes(path);
  // A file of another kind would load as rows of nothing, and a write would then clear the
  // ECR's table: it is refused before the page's rows are touched.
  if (const std::string problem = format.PageFileProblem(table, bytes); !problem.empty()) {
    throw std::runtime_error("\"" + path + "\" is not a file of the page \"" + p.Caption + "\": " + problem +
                             ".\r\nA page file is a text whose first line names the page's columns, each "
                             "followed by ';':\r\n" +
                             CsvTableFormat::HeaderText(table));
  }
  // Emptied only after the check, so a refused file leaves the page's rows as they were.
  table.EmptyTable();
  CsvLoadReport report;
  try {
    report = format.LoadFromText(table, bytes);
  } catch (const ECsvLoadError& e) {
    host_.TableChanged();
    std::string where = "Line " + std::to_string(e.Line());
    if (!e.Column().empty()) where += ", column \"" + e.Column() + "\"";
    throw std::runtime_error(where + " of \"" + path + "\": " + e.Reason());
  }
  table.ClearSelection();
  p.FileName = path;
  p.Frame->SetRowLines(report.RowLines);
  // After a full load the page equals its file, so it counts as holding no data.
  p.Kept = TableFingerprint(table);
  host_.TableChanged();
  WarnAboutLoadedRows(p, path, report);
}

void TfmMainLogic::WarnAboutLoadedRows(TPage& p, const std::string& path, const CsvLoadReport& report) {
  std::string text;
  for (const std::string& column : report.MissingColumns)
    text += "The file has no column \"" + column + "\": every row loads without it.\r\n";
  std::size_t listed = 0;
  for (const CsvCutText& cut : report.CutTexts) {
    // Lists the first kListed cut texts, then one line counting the rest: with three more than
    // kListed, the last line reads "... and 3 more cut texts".
    if (listed++ == TRowCheckReport::kListed) {
      text += "... and " + std::to_string(report.CutTexts.size() - TRowCheckReport::kListed) +
              " more cut texts\r\n";
      break;
    }
    text += "Line " + std::to_string(cut.Line) + ", column \"" + cut.Column +
            "\": " + std::to_string(cut.Length) + " characters; the page keeps " + std::to_string(cut.Kept) +
            ", the rest is cut\r\n";
  }
  // The checks a write makes, as warnings: the user learns now what a write would refuse.
  if (p.Frame->SendsRows()) {
    const TRowCheckReport checks = p.Frame->CheckRowsForEcr(p.Frame->MemTable.Bookmarks(), false);
    text += checks.List(true) + checks.List(false);
  }
  // No box appears when there is nothing to report.
  if (!text.empty()) ShowMessageBox("\"" + path + "\":\r\n" + text, mkWarning);
}

void TfmMainLogic::SavePage(std::size_t page, const std::string& path) {
  TPage& p = PageAt(pages_, page);
  PostPending(p.Frame->MemTable);
  const char* codePage = CodeTablePcCodePage(Settings.CodeTableIndex);
  // If the write throws, FileName and Kept keep their earlier values.
  CsvTableFormat(codePage ? codePage : "CP1251").SaveToFile(p.Frame->MemTable, path);
  p.FileName = path;
  p.Kept = TableFingerprint(p.Frame->MemTable);
}

std::optional<int> TfmMainLogic::ParseEcrLogNo(const std::string& text) {
  const auto number = ReadWholeNumber(text);
  // "07" or " 5 " is accepted; 0, 100 or "abc" is refused.
  if (!number || *number < 1 || *number > 99) return std::nullopt;
  return int(*number);
}

std::optional<std::string> TfmMainLogic::SetEcrLogNoText(const std::string& text) {
  const auto number = ParseEcrLogNo(text);
  // On refusal the error text is returned and the settings stay unchanged.
  if (!number) return std::string(kEcrLogNoError);
  Settings.EcrLogNo = *number;
  SaveSettings();
  return std::nullopt;
}

// Hashes every field of every row in bookmark order, then the row count. Texts carry their length
// first, so the rows ("ab", "c") and ("a", "bc") hash differently. The row count also separates
// tables that have rows but no fields.
uint64_t TableFingerprint(const MemTable& table) {
  Fnv fnv;
  const std::size_t fields = table.Fields().size();
  for (Bookmark b : table.Bookmarks()) {
    for (std::size_t f = 0; f < fields; ++f) {
      const FieldValue& v = table.ValueAt(b, int(f));
      // A kind byte keeps a null, the number 0 and an empty text apart.
      const unsigned char kind = v.IsNull() ? 0 : v.IsText() ? 2 : 1;
      fnv.Add(&kind, 1);
      if (v.IsText()) {
        const std::string& text = v.AsText();
        const uint64_t size = text.size();
        fnv.Add(&size, sizeof size);
        fnv.Add(text.data(), text.size());
      } else if (!v.IsNull()) {
        const int64_t n = v.AsNumber();
        fnv.Add(&n, sizeof n);
      }
    }
  }
  const uint64_t rows = table.RecordCount();
  fnv.Add(&rows, sizeof rows);
  return fnv.Hash();
}

std::vector<std::string> TfmMainLogic::PagesHoldingData() const {
  std::vector<std::string> captions;
  for (const TPage& p : pages_)
    if (TableFingerprint(p.Frame->MemTable) != p.Kept) captions.push_back(p.Caption);
  return captions;
}

std::string TfmMainLogic::ModelSwitchQuestion(int index) const {
  std::string text = kModelSwitchQuestion;
  const auto pages = PagesHoldingData();
  // The list of pages is added only when some page holds data and the index names a model.
  if (pages.empty() || index < 1 || index > kModelCount) return text;
  text += "\r\n\r\nThe new model " + std::string(EcrModelAt(index).Name) +
          " starts with empty pages. These pages hold rows read from the ECR or edited, which are dropped:";
  for (const std::string& caption : pages) text += "\r\n    " + caption;
  text += "\r\nAnswer No and save them first (File > Save) to keep them.";
  return text;
}

bool TfmMainLogic::ChooseModel(int index) {
  // The same model or an index out of range changes nothing. Otherwise the choice is saved before
  // the pages are rebuilt, so a throw from BuildPages still leaves the new model stored.
  if (index < 1 || index > kModelCount || index == Settings.EcrModelIndex) return false;
  Settings.EcrModelIndex = index;
  SaveSettings();
  BuildPages();
  return true;
}

void TfmMainLogic::SetServer(const std::string& address, const std::string& portText,
                             const std::string& password, bool passwordEdited) {
  Settings.ServerIP = address;
  const auto port = ReadWholeNumber(portText);
  // A port that does not parse or lies outside 0..65535 becomes 4999: "70000" and "abc" both give
  // 4999.
  Settings.ServerPort = port && *port >= 0 && *port <= 65535 ? uint16_t(*port) : uint16_t(4999);
  // The box shows "********" for a stored password: only typing replaces it.
  if (passwordEdited) Settings.ServerPassword = password;
  SaveSettings();
}

void TfmMainLogic::SetFtpAccess(const std::string& host, const std::string& user,
                                const std::string& password) {
  // Stored as given, without any check.
  Settings.Host = host;
  Settings.User = user;
  Settings.Password = password;
  SaveSettings();
}

EcrConnection TfmMainLogic::Connection() const {
  EcrConnection c;
  c.ServerIP = Settings.ServerIP;
  c.ServerPort = Settings.ServerPort;
  // As stored: a number the server does not know is refused there, never sent to another ECR.
  c.EcrLogNo = uint8_t(std::clamp(Settings.EcrLogNo, 0, 255));
  c.ServerPassword = Settings.ServerPassword;
  c.CodeTableIndex = Settings.CodeTableIndex;
  c.ModelName = Model().Name;
  return c;
}

}  // namespace till::prog
