#pragma once
// What each one-row page class of the registry is made of: table, response extension,
// command-file shape, field list and texts.
//
// The plain-shape classes (lists C-F and R-G) get the response extension of their table
// (".RCF", ".RR"), so that their read-file and load actions work on the one model of theirs
// with the offline path (KL-200 Extra). The R-D classes write the row-numbered line of their
// shape.
#include "tool/tables/one_row_page.h"

namespace till::prog {

inline constexpr TOneRowTexts kParametersTexts{"Read parameters from ECR",  "Read parameters from ECR",
                                               "Write parameters from ECR", "Write parameters from ECR",
                                               "Read parameters from ECR",  "Write parameters from ECR"};
inline constexpr TOneRowTexts kSettingsTexts{"Read settings",
                                             "Read settings",
                                             "Write settings",
                                             "Write settings",
                                             "Read parameters from ECR",
                                             "Write parameters from ECR"};
inline constexpr TOneRowTexts kKL200ConfigTexts{
    "Read parameters from ECR",  "Create a file for reading the configuration from ECR",
    "Write parameters from ECR", "Create a file for writing the configuration into ECR",
    "Read parameters from ECR",  "Write parameters from ECR"};
inline constexpr TOneRowTexts kReceiptTexts{"Read receipt format from ECR",  "Read receipt format from ECR",
                                            "Write receipt format into ECR", "Write receipt format into ECR",
                                            "Read receipt format from ECR",  "Write receipt format into ECR"};
inline constexpr TOneRowTexts kKL200ReceiptTexts{
    "Read receipt format from ECR",  "Create a file for reading the receipt format from ECR",
    "Write receipt format into ECR", "Create a file for writing the receipt format into ECR",
    "Read receipt format from ECR",  "Write receipt format into ECR"};

inline constexpr const char* kConfigExt = ".RCF";
inline constexpr const char* kReceiptExt = ".RR";
inline constexpr TOneRowShape kRowNumbered = TOneRowShape::RowNumbered;
inline constexpr TOneRowShape kPlain = TOneRowShape::Plain;

inline constexpr TOneRowKind kConfigA{1, kConfigExt, kRowNumbered, kConfigListA, kParametersTexts};
inline constexpr TOneRowKind kConfigB{1, kConfigExt, kRowNumbered, kConfigListB, kSettingsTexts};
inline constexpr TOneRowKind kConfigC{1, kConfigExt, kRowNumbered, kConfigListC, kSettingsTexts};
inline constexpr TOneRowKind kConfigD{1, kConfigExt, kRowNumbered, kConfigListD, kParametersTexts};
inline constexpr TOneRowKind kConfigE{1, kConfigExt, kRowNumbered, kConfigListE, kKL200ConfigTexts};
inline constexpr TOneRowKind kConfigF{1, kConfigExt, kPlain, kConfigListF, kParametersTexts};

inline constexpr TOneRowKind kReceiptA{5, kReceiptExt, kRowNumbered, kReceiptListA, kReceiptTexts};
inline constexpr TOneRowKind kReceiptB{5, kReceiptExt, kRowNumbered, kReceiptListB, kReceiptTexts};
inline constexpr TOneRowKind kReceiptC{5, kReceiptExt, kRowNumbered, kReceiptListC, kReceiptTexts};
inline constexpr TOneRowKind kReceiptD{5, kReceiptExt, kRowNumbered, kReceiptListD, kReceiptTexts};
inline constexpr TOneRowKind kReceiptE{5, kReceiptExt, kRowNumbered, kReceiptListE, kKL200ReceiptTexts};
inline constexpr TOneRowKind kReceiptF{5, kReceiptExt, kRowNumbered, kReceiptListF, kReceiptTexts};
inline constexpr TOneRowKind kReceiptG{5, kReceiptExt, kPlain, kReceiptListG, kReceiptTexts};

}  // namespace till::prog
