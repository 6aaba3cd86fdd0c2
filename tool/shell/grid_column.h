#pragma once
// One column of a page's grid: which field it shows and how.
#include <string>

namespace till::prog {

struct TGridColumn {
  std::string FieldName;
  std::string Title;
  int Width = 64;  // pixels
  bool ReadOnly = false;
  std::string DisplayFormat;  // "0.00" for amounts; empty shows the field's text
  bool Visible = true;
};

}  // namespace till::prog
