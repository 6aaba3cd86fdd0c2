#pragma once
// A worker whose errors tell the user when the server could not be reached or the TCP link failed.
#include "tool/shell/sm_progress_thread.h"

namespace till::prog {

inline constexpr const char* kNoConnectionText = "No connection to ECR Server !";
inline constexpr const char* kTcpErrorText = "Error in TCP communication with ECR Server !";

class TEcrBaseProgressThread : public TSmProgressThread {
 public:
  std::string ErrorMessage(const std::exception& e) override;
};

}  // namespace till::prog
