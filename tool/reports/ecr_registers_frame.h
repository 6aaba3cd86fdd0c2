/*
 * Defines the page that shows ECR table 12. It is the shared registers page given table number 12,
 * the response extension ".RRR", its own action and progress texts, and a true final flag.
 */
#pragma once
// The ECR registers page (ECR table 12).
#include "tool/reports/registers_frame.h"

namespace till::prog {

inline constexpr TRegisterPageTexts kEcrRegsTexts{12,
                                                  ".RRR",
                                                  "Read ECR registers",
                                                  "Create a file for reading the ECR registers",
                                                  "Read ECR registers from ECR %d",
                                                  true};

class TfrmFrameEcrRegs final : public TfrmFrameRegisters {
 public:
  explicit TfrmFrameEcrRegs(IFrameHost& host) : TfrmFrameRegisters(host, kEcrRegsTexts) {}
  // The page title, kept apart from the texts handed to the base.
  static std::string PageCaption() { return "ECR registers"; }
};

}  // namespace till::prog
