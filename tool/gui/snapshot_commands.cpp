// File > "Snapshot of this ECR..." and "Compare with snapshot...": the snapshot is taken by
// tillprog-cli (beside this program) in a process of its own, with a progress dialog; the
// comparison marks the cells of every page's grid that differ from the snapshot.
#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>
#include <QProgressDialog>
#include <filesystem>

#include "common/code_tables.h"
#include "common/message_box.h"
#include "tool/fleet/snapshot_compare.h"
#include "tool/fleet/snapshot_manifest.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/main_window.h"
#include "tool/gui/mem_table_model.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/shell/csv_table_format.h"

namespace till::prog {
namespace {

// Short conversion used for this file's process arguments and messages.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void TfmMain::SnapshotOfThisEcr() {
  const QString dir = QFileDialog::getExistingDirectory(this, TrText("Snapshot of this ECR..."));
  if (dir.isEmpty()) return;
  const TillprogSettings& s = logic_.Settings;
  const QString ecr = QString::number(s.EcrLogNo);
  // The CLI gets the ini's folder as home, the model name and the server as "ip:port". It also
  // gets --password-stdin, so the password is written to its input instead of appearing among the
  // arguments.
  const QStringList args = {"--home",
                            Q(std::filesystem::path(logic_.IniPath()).parent_path().string()),
                            "--model",
                            Q(std::string(logic_.Model().Name)),
                            "--server",
                            Q(s.ServerIP + ":" + std::to_string(s.ServerPort)),
                            "--password-stdin",
                            "snapshot",
                            "--ecr",
                            ecr,
                            "--to",
                            dir};
  QProcess cli;
  cli.setProgram(QCoreApplication::applicationDirPath() + "/tillprog-cli");
  cli.setArguments(args);
  // The 0..0 range makes the bar busy, and a minimum duration of 0 shows the dialog at once.
  QProgressDialog progress(TrText("Snapshot of this ECR..."), TrText("Cancel"), 0, 0, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  QString errors;
  // Each chunk of stderr is kept in errors, and its last non-empty line becomes the dialog's
  // label.
  connect(&cli, &QProcess::readyReadStandardError, &progress, [&] {
    const QString text = QString::fromUtf8(cli.readAllStandardError());
    errors += text;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty()) progress.setLabelText(lines.last());
  });
  // Cancel stops the snapshot after the page in flight, as Ctrl+C does.
  connect(&progress, &QProgressDialog::canceled, &cli, &QProcess::terminate);
  // When the process ends, reset closes the progress dialog, so exec returns.
  connect(&cli, &QProcess::finished, &progress, &QProgressDialog::reset);
  cli.start();
  // If the process has not started within 10 seconds, the error is shown and nothing is written to
  // it.
  if (!cli.waitForStarted(10000)) {
    ShowMessageBox("Cannot start " + cli.program().toStdString() + ": " + cli.errorString().toStdString(),
                   mkError);
    return;
  }
  // The password goes to stdin with a newline, and closing the channel gives the CLI end of input.
  cli.write(QByteArray::fromStdString(s.ServerPassword + "\n"));
  cli.closeWriteChannel();
  progress.exec();
  cli.waitForFinished(-1);
  // This picks up the stderr that the signal had not yet delivered.
  errors += QString::fromUtf8(cli.readAllStandardError());
  const std::string out = cli.readAllStandardOutput().toStdString();
  // Success needs a normal exit with code 0. The message then adds the folder dir/ECR<n> after the
  // CLI's output, for example …/ECR3 for EcrLogNo 3.
  if (cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0) {
    const std::string folder =
        (std::filesystem::path(dir.toStdString()) / ("ECR" + ecr.toStdString())).string();
    ShowMessageBox(out + TrText("Snapshot in %1").arg(Q(folder)).toStdString(), mkInformation);
    return;
  }
  // The failures, without the progress lines.
  std::string failures;
  // Only lines starting with "tillprog-cli: " count as failures; the other stderr lines were
  // progress labels.
  for (const QString& line : errors.split('\n', Qt::SkipEmptyParts))
    if (line.startsWith("tillprog-cli: ")) failures += line.toStdString() + "\n";
  ShowMessageBox(out + failures, mkError);
}

// Saves each comparable page's table as CSV text and compares those texts with the snapshot
// folder. The differing cells are then marked in each page's grid, and a summary is shown.
void TfmMain::CompareWithSnapshotFolder() {
  const QString dir = QFileDialog::getExistingDirectory(this, TrText("Compare with snapshot..."));
  if (dir.isEmpty()) return;
  std::filesystem::path folder = dir.toStdString();
  // The snapshot of several ECRs: this ECR's folder in it.
  const auto own = folder / ("ECR" + std::to_string(logic_.Settings.EcrLogNo));
  // If the chosen folder has no manifest but its ECR<n> subfolder has one, the subfolder is used,
  // for example ECR2 when EcrLogNo is 2.
  if (!std::filesystem::exists(folder / kManifestName) && std::filesystem::exists(own / kManifestName))
    folder = own;
  const char* codePage = CodeTablePcCodePage(logic_.Settings.CodeTableIndex);
  // A code table without a PC code page falls back to CP1251 for the CSV texts.
  const CsvTableFormat format(codePage ? codePage : "CP1251");
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<TFrameView*> views;
  for (std::size_t i = 0; i < logic_.Pages().size(); ++i) {
    TPage& page = logic_.Pages()[i];
    TFrameView* view = ViewAt(int(i));
    // A page is skipped unless it has a class, a view and a "read" action and its pending edit
    // posts. texts and views stay parallel, one entry per compared page.
    if (!page.Class || !view || !page.Frame->FindAction("read") || !PostPending(view)) continue;
    texts.emplace_back(page.Class->CliPage, format.SaveToText(page.Frame->MemTable));
    views.push_back(view);
  }
  std::vector<PageComparison> pages;
  try {
    // If the comparison throws, its message is shown and the grids' marks stay as they were.
    pages = CompareWithSnapshot(folder, std::string(logic_.Model().Name), texts);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
    return;
  }
  for (std::size_t p = 0; p < pages.size(); ++p) {
    TMemTableModel* model = views[p]->Model();
    MemTable& table = model->Table();
    std::map<Bookmark, std::set<int>> marked;
    for (const auto& [row, columns] : pages[p].Cells.Rows) {
      // Rows past the table's current count are skipped. Marks are keyed by bookmark, so they stay
      // on their row when rows move.
      if (row >= table.RecordCount()) continue;
      std::set<int>& fields = marked[table.BookmarkAt(row)];
      for (const std::string& column : columns)
        if (const int field = table.FindField(column); field >= 0) fields.insert(field);
    }
    // This replaces the model's earlier marks for the page.
    model->SetMarkedCells(std::move(marked));
  }
  // The summary names the folder actually used, which may be the ECR<n> subfolder.
  ShowMessageBox(
      TrText("Compared with %1:").arg(Q(folder.string())).toStdString() + "\n" + ComparisonText(pages),
      mkInformation);
}

}  // namespace till::prog
