/*
 * Holds the field lists of the one-row pages, each an array in which an entry's FieldNo is its
 * index plus one. Configuration lists A to E have nine entries; list F has twenty. Every
 * receipt-format list has eight entries. Positions a model does not use hold kReservedField, so
 * the field numbers of the entries after them do not shift.
 */
#pragma once
// The field lists of the configuration rows (ECR table 1: lists C-A to C-F) and the receipt
// format rows (ECR table 5: lists R-A to R-G). FieldNo is the position in the list.
#include <span>

namespace till::prog {

// One field of a one-row ECR table, as a page lists it.
struct TOneRowField {
  // The text shown for the field.
  const char* Description;
  int FunctionNo;  // 0: none
  // True only for kReservedField.
  bool Reserved;
};

// Fills a position the model leaves unused; all such entries share the description "Reserved".
inline constexpr TOneRowField kReservedField{"Reserved", 0, true};

// List C-A: all nine positions are in use.
inline constexpr TOneRowField kConfigListA[] = {
    {"Logical number", 0, false},
    {"Type of the service", 0, false},
    {"Open the drawer at every total", 0, false},
    {"Required submit the paid sum of money", 0, false},
    {"Cheque payment without change", 0, false},
    {"Battery operation", 0, false},
    {"Clear quantity at Z-Report", 0, false},
    {"Level of communication", 0, false},
    {"Speed of communication", 0, false},
};

// List C-B equals list C-A except that positions 5 and 6 are reserved.
inline constexpr TOneRowField kConfigListB[] = {
    {"Logical number", 0, false},
    {"Type of the service", 0, false},
    {"Open the drawer at every total", 0, false},
    {"Required submit the paid sum of money", 0, false},
    kReservedField,
    kReservedField,
    {"Clear quantity at Z-Report", 0, false},
    {"Level of communication", 0, false},
    {"Speed of communication", 0, false},
};

// List C-C reserves position 3, and positions 4 to 6 hold other settings than in lists C-A and
// C-B.
inline constexpr TOneRowField kConfigListC[] = {
    {"Logical number", 0, false},
    {"Type of the service", 0, false},
    kReservedField,
    {"Work without password", 0, false},
    {"Function of the key PLC in REG mode", 0, false},
    {"Auto Power Off in REG mode between the receipts", 0, false},
    {"Clear quantity at Z-Report", 0, false},
    {"Level of communication", 0, false},
    {"Speed of communication", 0, false},
};

// List C-D differs from list C-C only at position 5.
inline constexpr TOneRowField kConfigListD[] = {
    {"Logical number", 0, false},
    {"Type of the service", 0, false},
    kReservedField,
    {"Work without password", 0, false},
    {"G1, G2, G3 and G4 key function in registration mode", 0, false},
    {"Auto Power Off in REG mode between the receipts", 0, false},
    {"Clear quantity at Z-Report", 0, false},
    {"Level of communication", 0, false},
    {"Speed of communication", 0, false},
};

// List C-E changes positions 2, 3, 5 and 6 compared with list C-C, and position 3 is in use here.
inline constexpr TOneRowField kConfigListE[] = {
    {"Logical number", 0, false},
    {"Type of connected scales", 0, false},
    {"Control of the draver", 0, false},
    {"Work without password", 0, false},
    {"Function of key from 1(11) to 10(20) in registration mode", 0, false},
    {"Type of the archive", 0, false},
    {"Clear quantity at Z-Report", 0, false},
    {"Level of communication", 0, false},
    {"Speed of communication", 0, false},
};

// List C-F is the only configuration list with function numbers: positions 1-9 carry 21-29 (20
// plus the position), positions 11-18 carry their own position where they are not reserved, and
// position 20 carries 33.
inline constexpr TOneRowField kConfigListF[] = {
    {"Logical number", 21, false},
    {"Type of connected scales", 22, false},
    {"Open the drawer at every total", 23, false},
    {"Required submit the paid sum of money", 24, false},
    {"Cheque payment without change", 25, false},
    {"Battery operation", 26, false},
    {"Program and report ECR from PC between receipts", 27, false},
    {"Level of communication", 28, false},
    {"Speed of communication", 29, false},
    kReservedField,
    {"Clear quantity at Z-Report", 11, false},
    {"Type of PLU question to PC", 12, false},
    {"Auto Power Off in REG mode between the receipts", 13, false},
    kReservedField,
    kReservedField,
    {"Print total in additional currency", 16, false},
    {"Main currency", 17, false},
    {"Item price without tax", 18, false},
    kReservedField,
    {"Work without password", 33, false},
};

// List R-A reserves only position 1.
inline constexpr TOneRowField kReceiptListA[] = {
    kReservedField,
    {"Nuber of text rows at the end of receipt", 0, false},
    {"Enhanced print of purchases", 0, false},
    {"Print tax", 0, false},
    {"Enhanced print of control journal", 0, false},
    {"Separate total with blank lines", 0, false},
    {"Number of local card payment receipts", 0, false},
    {"Number of internal receipts", 0, false},
};

// List R-B reserves positions 1 and 2 and puts "Print logo" at 5.
inline constexpr TOneRowField kReceiptListB[] = {
    kReservedField,
    kReservedField,
    {"Enhanced print of purchases", 0, false},
    {"Print tax", 0, false},
    {"Print logo", 0, false},
    {"Separate total with blank lines", 0, false},
    {"Number of local card payment receipts", 0, false},
    {"Number of internal receipts", 0, false},
};

// List R-C starts with printer contrast and reserves positions 2, 7 and 8.
inline constexpr TOneRowField kReceiptListC[] = {
    {"Printer contrast", 0, false},
    kReservedField,
    {"Enhanced print of purchases", 0, false},
    {"Print tax", 0, false},
    {"Enhanced print of electronic journal", 0, false},
    {"Separate total with blank lines", 0, false},
    kReservedField,
    kReservedField,
};

// List R-D equals list R-C except that position 5 is also reserved.
inline constexpr TOneRowField kReceiptListD[] = {
    {"Printer contrast", 0, false},
    kReservedField,
    {"Enhanced print of purchases", 0, false},
    {"Print tax", 0, false},
    kReservedField,
    {"Separate total with blank lines", 0, false},
    kReservedField,
    kReservedField,
};

// List R-E uses positions 7 and 8 for the logo and the department name.
inline constexpr TOneRowField kReceiptListE[] = {
    {"Printer contrast", 0, false},
    kReservedField,
    {"Enhanced print of purchases", 0, false},
    {"Print tax", 0, false},
    kReservedField,
    {"Separate total with blank lines", 0, false},
    {"Print logo", 0, false},
    {"Print a departments name on the top of a receipt", 0, false},
};

// List R-F is the only receipt-format list with no reserved position.
inline constexpr TOneRowField kReceiptListF[] = {
    {"Printer contrast", 0, false},
    {"Permission for work internal barcode reader", 0, false},
    {"Enhanced print of purchases", 0, false},
    {"Print tax", 0, false},
    {"Enhanced print of electronic journal", 0, false},
    {"Separate total with blank lines", 0, false},
    {"Print logo", 0, false},
    {"Print a departments name on the top of a receipt", 0, false},
};

// In list R-G each field in use carries 50 plus its position, such as 54 at position 4; positions
// 3 and 5 are reserved.
inline constexpr TOneRowField kReceiptListG[] = {
    {"Print logo", 51, false},
    {"Nuber of text rows at the end of receipt", 52, false},
    kReservedField,
    {"Print tax", 54, false},
    kReservedField,
    {"Separate total with blank lines", 56, false},
    {"Number of local card payment receipts", 57, false},
    {"Number of internal receipts", 58, false},
};

}  // namespace till::prog
