#pragma once
// What a worker needs from the main window's settings to reach the ECR through the server.
#include <cstdint>
#include <string>

#include "tool/link/ecr_srv_rpr_commands.h"

namespace till::prog {

struct EcrConnection {
  std::string ServerIP = "127.0.0.1";
  uint16_t ServerPort = 4999;
  uint8_t EcrLogNo = 1;
  std::string ServerPassword;
  int CodeTableIndex = kDefaultToolCodeTable;
  // How long a command may go unanswered (codes 10, 21) before the worker gives up; 0 keeps
  // trying until Cancel, as the desktop tool does.
  int GiveUpAfterSeconds = 0;
  std::string ModelName;  // the model chosen for the ECR, for the texts of a wrong-model refusal
};

}  // namespace till::prog
