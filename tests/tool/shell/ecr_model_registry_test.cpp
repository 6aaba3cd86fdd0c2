/*
 * Checks the fixed registry of ECR models. ModelList holds 19 models in a set order, FindEcrModel
 * maps an exact name to its 1-based position or to 0, and EcrModelAt returns a model by that
 * position. Each model carries its item line count, line width, page class names in Frames and
 * whether an FTP SD path applies. The tests pin these values and the page order of several models.
 */
#include "tool/shell/ecr_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till::prog {
namespace {

// Collects the first FrameCount page class names of a model, in page order.
std::vector<std::string> Pages(const TEcrModel& m) {
  std::vector<std::string> pages;
  for (int i = 0; i < m.FrameCount; ++i) pages.emplace_back(m.Frames[std::size_t(i)]);
  return pages;
}

TEST(EcrModelRegistry, NineteenModelsInTheirFixedOrder) {
  const std::vector<std::string> names = {"VX-25RS",     "VX-25RS-04", "VX-200WS", "VX-2000RS",   "VX-200W04",
                                          "ORNA 418-07", "VX-2000R",   "VX-20",    "VX-25",       "VX-25R",
                                          "VX-25R-04",   "VX-25F-04",  "KL-20-04", "KL-20G-04",   "VX-25N-04",
                                          "VX-25NE-04",  "KL-200",     "KL-20H",   "KL-200 Extra"};
  // Expected values by 0-based position: entry i in these lists describes model i + 1.
  const std::vector<int> itemLines = {8500, 8500, 8500, 2500, 2500, 2500, 2500, 2500, 2500, 2500,
                                      2500, 1000, 1000, 1000, 1000, 1000, 7500, 1000, 8500};
  const std::vector<int> widths = {32, 32, 32, 32, 18, 24, 18, 32, 32, 18,
                                   18, 42, 42, 18, 42, 18, 24, 42, 32};
  const std::vector<int> counts = {13, 13, 13, 13, 11, 11, 11, 3, 3, 11, 12, 12, 12, 12, 12, 12, 15, 14, 13};
  ASSERT_EQ(ModelList().size(), 19u);
  for (int i = 0; i < 19; ++i) {
    const TEcrModel& m = ModelList()[std::size_t(i)];
    SCOPED_TRACE(names[std::size_t(i)]);
    EXPECT_EQ(m.Name, names[std::size_t(i)]);
    EXPECT_EQ(m.ItemLines, itemLines[std::size_t(i)]);
    EXPECT_EQ(m.LineWidth, widths[std::size_t(i)]);
    EXPECT_EQ(m.FrameCount, counts[std::size_t(i)]);
    // Only the last three models, positions 17 to 19, use the FTP SD path.
    EXPECT_EQ(m.FtpSdPath, i >= 16);
    // Frames has kMaxFrames slots; those past FrameCount stay empty.
    for (int f = 0; f < kMaxFrames; ++f) EXPECT_EQ(m.Frames[std::size_t(f)].empty(), f >= m.FrameCount) << f;
    EXPECT_EQ(FindEcrModel(m.Name), i + 1);
    // EcrModelAt returns a reference into ModelList itself, so the addresses match.
    EXPECT_EQ(&EcrModelAt(i + 1), &m);
  }
}

TEST(EcrModelRegistry, PageOrderOfDistinctModels) {
  EXPECT_EQ(Pages(EcrModelAt(9)), (std::vector<std::string>{"TfrmFramePluTableVX25", "TfrmFrameOperatorsVX25",
                                                            "TfrmFrameClicheVX25"}));
  EXPECT_EQ(Pages(EcrModelAt(1)),
            (std::vector<std::string>{"TfrmFramePluDatabaseItemsBG", "TfrmFrameOperators", "TfrmFrameCliche",
                                      "TfrmFrameDisconts", "TfrmFrameTable2VX25RS", "TfrmFrameTable5VX25RS",
                                      "TfrmFramePayments", "TfrmFrameBarcodeMask",
                                      "TfrmFramePLUDatabaseReport", "TfrmFrameGrpRep", "TfrmFrameStnRep",
                                      "TfrmFrameOperRegs", "TfrmFrameEcrRegs"}));
  // VX-25R-04 has the date page before its configuration tables, VX-25F-04 after them.
  EXPECT_EQ(Pages(EcrModelAt(11))[4], "TfrmFrameSetDateTime");
  // Position 12 is VX-25F-04, whose date page comes seventh.
  EXPECT_EQ(Pages(EcrModelAt(12))[6], "TfrmFrameSetDateTime");
  EXPECT_EQ(Pages(EcrModelAt(17)),
            (std::vector<std::string>{
                "TfrmFramePluTableBG_KL200", "TfrmFrameDepartments", "TfrmFrameOperators", "TfrmFrameCliche",
                "TfrmFrameDisconts", "TfrmFrameTable2_KL200", "TfrmFrameTable5_KL200", "TfrmFrameTable8KL200",
                "TfrmFrameSetDateTime", "TfrmFramePLUTableReport", "TfrmFrameDepartmestsRepotr",
                "TfrmFrameStnRep", "TfrmFrameOperRegs", "TfrmFrameEcrRegs", "TfrmFrameLogo"}));
  EXPECT_EQ(Pages(EcrModelAt(18)).back(), "TfrmFrameLogo");
  // Position 14 is KL-20G-04.
  EXPECT_EQ(Pages(EcrModelAt(14))[4], "TfrmFrameTable2KL20G_04");
}

// Names must match in case and spacing exactly, and unknown names give 0. Positions 0 and 20,
// outside 1 to 19, give the first model.
TEST(EcrModelRegistry, NamesMatchExactlyAndUnknownPositionsGiveTheFirstModel) {
  EXPECT_EQ(FindEcrModel("vx-25"), 0);
  EXPECT_EQ(FindEcrModel("VX-25 "), 0);
  EXPECT_EQ(FindEcrModel(""), 0);
  EXPECT_EQ(FindEcrModel("KL-200 Extra"), 19);
  EXPECT_EQ(EcrModelAt(0).Name, "VX-25RS");
  EXPECT_EQ(EcrModelAt(20).Name, "VX-25RS");
}

}  // namespace
}  // namespace till::prog
