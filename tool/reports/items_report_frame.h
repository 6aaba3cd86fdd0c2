#pragma once
// The read-only item sales report pages: one for the item-lines models, one for the item
// database models. Both read from the ECR through their own worker, write the report request
// file (".RRI", T0;0;) and load its response.
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TfrmFrameItemsReport : public TfrmBaseFrame {
 public:
  TfrmFrameItemsReport(IFrameHost& host, const char* fileAction);

  int GetTableNumber() const override { return 0; }
  static std::string PageCaption() { return "Items Report"; }
  void Configure(int lineWidth, int itemLines, int spare) override;

  void ReadReport();
  void CreateReportFile();
  void LoadFromFile();
  // Appends the lines' items; the table is not emptied first, so a PLU held already fails.
  void LoadResponseLines(const std::vector<std::string>& lines);

 protected:
  // Runs the page's worker on the table.
  virtual void RunReportThread(const std::string& caption) = 0;
  // Appends the item of one response line when the page keeps it.
  virtual void LoadResponseLine(const std::string& line) = 0;
};

class TfrmFramePLUTableReport final : public TfrmFrameItemsReport {
 public:
  explicit TfrmFramePLUTableReport(IFrameHost& host);

 protected:
  void RunReportThread(const std::string& caption) override;
  void LoadResponseLine(const std::string& line) override;
};

class TfrmFramePLUDatabaseReport final : public TfrmFrameItemsReport {
 public:
  explicit TfrmFramePLUDatabaseReport(IFrameHost& host);

 protected:
  void RunReportThread(const std::string& caption) override;
  void LoadResponseLine(const std::string& line) override;
};

}  // namespace till::prog
