/*
 * Sends cmd-set, rsp and sd to the offline CLI. It fills the offline context with the host, user,
 * password, code table and ECR number from the settings, and the line width and FTP/SD flag from
 * the model the settings select.
 */
#include "tool/cli/offline_dispatch.h"

#include "tool/offline/offline_cli.h"
#include "tool/shell/ecr_model.h"

namespace till::prog {

bool IsOfflineVerb(const std::string& word) { return word == "cmd-set" || word == "rsp" || word == "sd"; }

int RunOfflineVerb(const std::vector<std::string>& verbArgs, const TillprogSettings& settings,
                   std::ostream& out, std::ostream& err) {
  const TEcrModel& model = EcrModelAt(settings.EcrModelIndex);
  OfflineCliContext ctx;
  ctx.host = settings.Host;
  ctx.user = settings.User;
  ctx.password = settings.Password;
  ctx.codeTableIndex = settings.CodeTableIndex;
  ctx.lineWidth = model.LineWidth;
  ctx.ftpSdPath = model.FtpSdPath;
  ctx.ecrLogNo = settings.EcrLogNo;
  return RunOfflineCli(verbArgs, ctx, out, err);
}

}  // namespace till::prog
