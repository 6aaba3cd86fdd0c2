#pragma once
// The 19 ECR models the simulator can play, with the tables each one has and their sizes.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/table_field.h"

namespace till::sim {

// One numbered table of a model: its rows 1..rows, each with the same fields.
struct EcrTableLayout {
  int rows = 0;
  std::vector<TableField> fields;
  // Rows that start with other values than the fields' defaults (a demo shop's texts).
  std::map<int, std::vector<std::string>> preset;
};

struct EcrModelLayout {
  enum class Items {
    Lines,     // numbered item lines, table 0 read with "R", written with "W"
    Database,  // items keyed by PLU, read-next with "I", deleted with "C" and "Z"
  };
  int number = 0;  // position in the registry, 1..19
  std::string_view name;
  int itemCapacity = 0;  // item lines, or items the database holds
  int lineWidth = 0;     // printed characters per receipt line
  Items items = Items::Lines;
  bool keyedLines = false;        // line n holds PLU n from the start
  bool departmentLines = false;   // the eighth item-line field is the department
  bool plainOneRowLines = false;  // command files write and answer tables 1 and 5 without row number
  char configList = 0;            // field list of table 1 ('A'..'F'); 0: no table 1 or 5
  int operators = 0;
  int clicheLines = 0;
  int discounts = 0;
  int payments = 0;
  int barcodeMasks = 0;
  int departments = 0;
  int stands = 0;  // rows of the stands report
  int groups = 0;  // rows of the groups (or departments) report; 0: no reports
  bool clock = false;
  bool logo = false;
  bool altCurrency = false;

  // The plain tables (all but 0 and the computed reports); ecrNo fills the logical number.
  std::map<int, EcrTableLayout> Tables(int ecrNo) const;
  // Fields of an item line after its line number, or of a database item after its PLU.
  std::vector<TableField> ItemFields() const;
  bool HasReports() const { return groups > 0; }
};

// The registry in its order.
const std::vector<EcrModelLayout>& EcrModels();
// By exact name, then by name without regard to case, then by number "1".."19"; nullptr
// when none fits.
const EcrModelLayout* FindModelLayout(std::string_view nameOrNumber);

}  // namespace till::sim
