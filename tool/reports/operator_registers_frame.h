/*
 * Defines the operator registers page: the shared registers page over ECR table 11, with ".RRO"
 * response files, its own action texts and a false final flag.
 */
#pragma once
// The operator registers page (ECR table 11).
#include "tool/reports/registers_frame.h"

namespace till::prog {

inline constexpr TRegisterPageTexts kOperRegsTexts{
    11,
    ".RRO",
    "Read operator registers from ECR",
    "Create a file for reading the operator registers from ECR",
    "Read operator registers from ECR %d",
    false};

class TfrmFrameOperRegs final : public TfrmFrameRegisters {
 public:
  explicit TfrmFrameOperRegs(IFrameHost& host) : TfrmFrameRegisters(host, kOperRegsTexts) {}
  // The page title, kept apart from the texts handed to the base.
  static std::string PageCaption() { return "Operator registers"; }
};

}  // namespace till::prog
