#pragma once
// What the upload and download dialogs do over the FTP client: put a command set on the
// server, bring a response set back, get any other file.
#include <filesystem>
#include <string>

namespace till::prog {

class TFtpClient;

struct DayDate {
  int day = 1;
  int month = 1;
  int year = 2000;
  static DayDate Today();
};

// "Copy the command file": puts every EXEC file (from the CMD file's folder) into the current
// directory, replaces the DATE line with one of `today`, writes the CMD file back and puts it
// too. Returns "Upload complete".
std::string UploadCommandSet(TFtpClient& ftp, const std::filesystem::path& cmdPath, const DayDate& today);

// Gets the RSP file and every response file it names into localFolder, rewriting each
// response file for the PC; with deleteAfter, once every file of the set is complete on the
// local disk, each of them and then the RSP file is deleted on the server. A failure leaves
// existing local files and the server's files as they were. Returns "Download complete".
std::string DownloadResponseSet(TFtpClient& ftp, const std::string& rspName,
                                const std::filesystem::path& localFolder, int codeTableIndex,
                                bool deleteAfter);

// "Download File": an RSP file starts the response set download, any other file is got as
// it is. Returns the text to show.
std::string DownloadFile(TFtpClient& ftp, const std::string& name, const std::filesystem::path& localFolder,
                         int codeTableIndex, bool deleteAfter);

}  // namespace till::prog
