#pragma once
// The offline path's verbs (cmd-set, rsp, sd) inside tillprog-cli: they take their own options,
// and the FTP access, code table, ECR and model's line width come from the settings.
#include <iosfwd>
#include <string>
#include <vector>

#include "tool/shell/tillprog_settings.h"

namespace till::prog {

bool IsOfflineVerb(const std::string& word);
// verbArgs start at the verb.
int RunOfflineVerb(const std::vector<std::string>& verbArgs, const TillprogSettings& settings,
                   std::ostream& out, std::ostream& err);

}  // namespace till::prog
