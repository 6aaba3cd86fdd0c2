/*
 * Gives the fixed list of the pages' CLI names and prints every model of ModelList, numbered from
 * 1, with its item-line count, line width, FTP/SD flag and its pages in page order. Pages are
 * looked up through findClass, so a caller can pass its own lookup; a frame with no class is shown
 * as "(missing)".
 */
#include "tool/cli/model_listing.h"

#include <iomanip>
#include <ostream>

#include "tool/shell/ecr_model.h"
#include "tool/shell/frame_class.h"

namespace till::prog {

const std::vector<std::string>& CliPageNames() {
  // The static local is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  static const std::vector<std::string> names = {"items",         "operators",          "departments",
                                                 "cliche",        "payments",           "barcode-mask",
                                                 "discounts",     "datetime",           "logo",
                                                 "configuration", "receipt-format",     "alt-currency",
                                                 "ecr-registers", "operator-registers", "groups-report",
                                                 "stands-report", "departments-report", "items-report"};
  return names;
}

void ListModels(std::ostream& out, const std::function<const TFrameClass*(std::string_view)>& findClass) {
  const auto& models = ModelList();
  for (int m = 0; m < kModelCount; ++m) {
    const TEcrModel& model = models[std::size_t(m)];
    // The item page may fix its own line count.
    int itemLines = model.ItemLines;
    for (int i = 0; i < model.FrameCount; ++i) {
      const TFrameClass* frameClass = findClass(model.Frames[std::size_t(i)]);
      if (frameClass && frameClass->FixedItemLines > 0) itemLines = frameClass->FixedItemLines;
    }
    out << std::setw(2) << m + 1 << "  " << model.Name << "  (item lines " << itemLines << ", line width "
        << model.LineWidth << ", FTP/SD " << (model.FtpSdPath ? "yes" : "no") << ")\n";
    for (int i = 0; i < model.FrameCount; ++i) {
      const std::string_view name = model.Frames[std::size_t(i)];
      const TFrameClass* frameClass = findClass(name);
      const std::string page = frameClass ? frameClass->CliPage : "(missing)";
      // The page column is 20 characters wide and left-aligned; std::right restores right
      // alignment for the next line's numbers.
      out << "    " << std::setw(2) << i + 1 << "  " << std::left << std::setw(20) << page << std::right
          << name << '\n';
    }
  }
}

}  // namespace till::prog
