#pragma once
// The item database page every database model uses: table 0, price types 0 to 2 and the
// offline file formats.
#include "tool/plu/plu_database_items_frame.h"

namespace till::prog {

class TfrmFramePluDatabaseItemsBG : public TfrmFramePluDatabaseItems {
 public:
  using TfrmFramePluDatabaseItems::TfrmFramePluDatabaseItems;
  int GetTableNumber() const override { return 0; }
  void Configure(int lineWidth, int itemLines, int spare) override;
  void SetRowDefaults() override;
  TPluRange PriceTypeRange() const override { return {0, 2}; }
  std::string FormatWriteLine() override;
  void ReadSelectedToFile(const std::string& fileName) override;
  void LoadResponseFile(const std::string& fileName) override;
  void LoadResponseLine(const std::string& line) override;
};

}  // namespace till::prog
