#pragma once
// The state that client requests and ECR messages share, guarded by TableLock: the
// registration table, the in-flight record, the online pair and the polling indicator.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "server/requests/ecr_table.h"

namespace till::hub {

struct TRequestState {
  // Held by every client-request and ECR-event handler from start to end; the poll-list lock
  // is only ever taken inside it.
  std::mutex TableLock;

  TEcrs Ecrs{};
  TWaitRes WaitRes;
  uint8_t OnlineEcr = 0;  // the ECR whose OnLine request waits for a client's answer
  uint8_t OnlineSet = 0;  // the SET expected to give it
  bool PollingActive = false;

  void SetWaiting(uint8_t set, uint8_t cmd, uint8_t ecr, std::string_view extra, std::string_view data) {
    WaitRes.SetNo = set;
    WaitRes.Cmd = cmd;
    WaitRes.EcrNo = ecr;
    WaitRes.Extra = std::string(extra);
    WaitRes.Data = std::string(data);
    WaitRes.Deferred = false;
  }
  void SetOnline(uint8_t ecr, uint8_t set) {
    OnlineEcr = ecr;
    OnlineSet = set;
  }
  void ClearOnline() { SetOnline(0, 0); }
  // The table emptied as when the server stops (call with TableLock held).
  void Reset() {
    Ecrs = TEcrs{};
    PollingActive = false;
    ClearOnline();
  }
};

}  // namespace till::hub
