#pragma once
// The supported ECR models in their fixed order: a model's position is its EcrModelIndex.
#include <array>
#include <string>
#include <string_view>

namespace till::prog {

inline constexpr int kMaxFrames = 16;

struct TEcrModel {
  std::string_view Name;
  int FrameCount = 0;
  std::array<std::string_view, kMaxFrames> Frames{};  // page class names; past FrameCount empty
  int ItemLines = 0;
  int LineWidth = 0;
  bool FtpSdPath = false;
};

inline constexpr int kModelCount = 19;

const std::array<TEcrModel, kModelCount>& ModelList();
// The 1-based position of the model with this name; 0 when no model has it.
int FindEcrModel(std::string_view name);
// Model 1..19; anything else gives the first model.
const TEcrModel& EcrModelAt(int index);

}  // namespace till::prog
