/*
 * Runs the FTP side of the upload and download dialogs over a connected TFtpClient, in its current
 * directory. An upload puts every EXEC file of a CMD file, stamps a fresh DATE line into the CMD
 * file and puts that last. A download either gets one file as it is, or, for a name starting with
 * "RSP", reads that file as a list of response files, fetches and rewrites each one, and writes
 * the RSP file last. Only after that does it delete the set on the server, if asked. Each put or
 * fetch failure is rethrown with the file names and the remote directory added.
 */
#include "tool/offline/ftp_transfers.h"

#include <ctime>
#include <vector>

#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/cmd_file_lines.h"
#include "tool/offline/ftp_client.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/response_rewrite.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

namespace {

// Rethrows a failed put with the local source, the remote name and the remote current directory
// added to the message.
void PutReported(TFtpClient& ftp, const std::filesystem::path& local, const std::string& name) {
  try {
    ftp.Put(local, name);
  } catch (const EOfflineError& e) {
    throw EOfflineError(std::string(e.what()) + "\r\nsource: " + local.string() + "\r\nDest: " + name +
                        "\r\n" + ftp.RetrieveCurrentDir());
  }
}

std::string FetchReported(TFtpClient& ftp, const std::string& name) {
  try {
    return ftp.Fetch(name);
  } catch (const EOfflineError& e) {
    throw EOfflineError(std::string(e.what()) + "\r\nsource: " + name + "\r\n" + ftp.RetrieveCurrentDir());
  }
}

// A case-sensitive "RSP" prefix marks a response set.
bool IsResponseSet(const std::string& name) { return name.rfind("RSP", 0) == 0; }

}  // namespace

// tm_mon counts from 0 and tm_year from 1900, so both are shifted to calendar values.
DayDate DayDate::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

// Only EXEC lines with "=" count; the file name is the value up to the first ";". Files are put in
// line order, and the first missing or failing one stops the upload. Every old DATE line is
// removed and one new line is appended at the end. The CMD file is rewritten locally before it is
// put.
std::string UploadCommandSet(TFtpClient& ftp, const std::filesystem::path& cmdPath, const DayDate& today) {
  const std::filesystem::path folder = cmdPath.parent_path();
  std::vector<std::string> lines = ReadTextLines(cmdPath);
  for (const auto& line : lines) {
    if (LineKey(line) != "EXEC" || line.find('=') == std::string::npos) continue;
    const std::string value = LineValue(line);
    const std::string name = CheckPlainFileName(value.substr(0, value.find(';')));
    const std::filesystem::path local = folder / name;
    std::error_code ec;
    // Errors from the check count as "not found".
    if (!std::filesystem::is_regular_file(local, ec)) {
      throw EOfflineError(FormatCaption("File: %s not found!", local.string()));
    }
    PutReported(ftp, local, name);
  }
  std::erase_if(
      lines, [](const std::string& l) { return LineKey(l) == "DATE" && l.find('=') != std::string::npos; });
  lines.push_back(DateLine(today.day, today.month, today.year));
  WriteTextLines(cmdPath, lines);
  PutReported(ftp, cmdPath, cmdPath.filename().string());
  return "Upload complete";
}

// The RSP file's non-empty lines are response file names. All of them are checked to be plain
// before any response file is fetched, so a bad name stops the download before anything is written
// locally.
std::string DownloadResponseSet(TFtpClient& ftp, const std::string& rspName,
                                const std::filesystem::path& localFolder, int codeTableIndex,
                                bool deleteAfter) {
  const std::filesystem::path rspLocal = localFolder / CheckPlainFileName(rspName);
  const std::string rspBytes = FetchReported(ftp, rspName);
  std::vector<std::string> names;
  for (const auto& line : SplitTextLines(rspBytes)) {
    if (!line.empty()) names.push_back(CheckPlainFileName(line));
  }
  // Each response file lands whole, rewritten, or not at all; the RSP file comes last, so a
  // local RSP file means its set is complete.
  for (const auto& name : names) {
    WriteTextLines(localFolder / name,
                   RewriteFtpResponse(SplitTextLines(FetchReported(ftp, name)), codeTableIndex));
  }
  // The RSP file is written with its bytes unchanged; only the response files are rewritten.
  WriteFileBytes(rspLocal, rspBytes);
  // Nothing on the server goes before the whole set is safely on this disk: a run that failed
  // half-way leaves the server's set complete for the next try.
  if (deleteAfter) {
    // Response files are deleted in the RSP file's order, and the RSP file itself last.
    for (const auto& name : names) ftp.Delete(name);
    ftp.Delete(rspName);
  }
  return "Download complete";
}

std::string DownloadFile(TFtpClient& ftp, const std::string& name, const std::filesystem::path& localFolder,
                         int codeTableIndex, bool deleteAfter) {
  if (IsResponseSet(name)) return DownloadResponseSet(ftp, name, localFolder, codeTableIndex, deleteAfter);
  ftp.Get(name, localFolder / CheckPlainFileName(name));
  return "Download complete";
}

}  // namespace till::prog
