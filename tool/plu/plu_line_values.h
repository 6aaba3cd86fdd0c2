#pragma once
// The values of one item as they travel to and from the ECR: an item line (table 0 of the
// item-lines models) and a database item (keyed by PLU).
#include <cstdint>
#include <string>

#include "common/numbers.h"

namespace till::prog {

// PLU -1: the ECR's answer carried no item.
inline constexpr int64_t kNoItemPlu = -1;

struct TPluLine {
  int64_t Line = 0;
  int64_t Plu = 0;
  std::string Name;
  Currency Price = 0;
  int Stn = 0;
  int Grp = 0;
  int Vat = 0;
  int PrcType = 0;
  int Department = 0;
  std::string BarHigh;  // as the ECR or the file gives it
  std::string BarLow;
};

struct TPluItem {
  int64_t Plu = 0;
  std::string Name;
  int Vat = 2;
  std::string Bar;
  Currency Price = 0;
  int PrcType = 0;
  int Stn = 1;
  int Grp = 1;
};

}  // namespace till::prog
