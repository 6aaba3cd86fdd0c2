#pragma once
// The offline path's verbs of tillprog-cli: build and show command sets, move them by FTP or
// SD card, bring response sets back. args start at the verb ("cmd-set", "rsp", "sd").
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace till::prog {

struct OfflineCliContext {
  std::string host;
  uint16_t port = 21;
  std::string user;
  std::string password;
  int codeTableIndex = 1;
  int lineWidth = 32;
  bool ftpSdPath = true;  // the chosen model offers the offline path
  int ecrLogNo = 1;
};

// 0 on success; 2 for a wrong command line, 1 for a failure, with the error text on err.
int RunOfflineCli(const std::vector<std::string>& args, const OfflineCliContext& ctx, std::ostream& out,
                  std::ostream& err);

}  // namespace till::prog
