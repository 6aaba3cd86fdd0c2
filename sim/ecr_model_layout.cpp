#include "sim/ecr_model_layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace till::sim {

namespace {

using Items = EcrModelLayout::Items;

EcrModelLayout Model(int number, std::string_view name, int capacity, int width, Items items, char configList,
                     int operators, int cliche, int discounts) {
  EcrModelLayout m;
  m.number = number;
  m.name = name;
  m.itemCapacity = capacity;
  m.lineWidth = width;
  m.items = items;
  m.configList = configList;
  m.operators = operators;
  m.clicheLines = cliche;
  m.discounts = discounts;
  m.stands = 9;
  m.groups = configList ? 99 : 0;
  return m;
}

EcrModelLayout Database(int number, std::string_view name, int capacity) {
  EcrModelLayout m = Model(number, name, capacity, 32, Items::Database, 'F', 30, 8, 10);
  m.payments = 8;
  m.barcodeMasks = 10;
  m.plainOneRowLines = true;
  return m;
}

// The small models of the KL family: line n is PLU n, four to seven stands, ten groups.
EcrModelLayout Keyed(int number, std::string_view name, int width, char configList, int stands) {
  EcrModelLayout m = Model(number, name, 1000, width, Items::Lines, configList, 8, 6, 5);
  m.keyedLines = true;
  m.stands = stands;
  m.groups = 10;
  m.clock = true;
  return m;
}

// KL-200 and KL-20H: departments in place of groups, a logo and the FTP path.
EcrModelLayout WithDepartments(int number, std::string_view name, int capacity, int width, char configList) {
  EcrModelLayout m = Model(number, name, capacity, width, Items::Lines, configList, 30, 10, 10);
  m.keyedLines = true;
  m.departmentLines = true;
  m.departments = 32;
  m.stands = 4;
  m.groups = 32;
  m.clock = true;
  m.logo = true;
  return m;
}

std::vector<EcrModelLayout> MakeModels() {
  std::vector<EcrModelLayout> list;
  list.push_back(Database(1, "VX-25RS", 8500));
  list.push_back(Database(2, "VX-25RS-04", 8500));
  list.push_back(Database(3, "VX-200WS", 8500));
  list.push_back(Database(4, "VX-2000RS", 2500));
  list.push_back(Model(5, "VX-200W04", 2500, 18, Items::Lines, 'A', 8, 6, 5));
  list.push_back(Model(6, "ORNA 418-07", 2500, 24, Items::Lines, 'A', 8, 6, 5));
  list.push_back(Model(7, "VX-2000R", 2500, 18, Items::Lines, 'A', 8, 6, 5));
  // VX-20 and VX-25 are programmed only: items, operators and cliche.
  list.push_back(Model(8, "VX-20", 204, 32, Items::Lines, 0, 4, 6, 0));
  list.push_back(Model(9, "VX-25", 204, 32, Items::Lines, 0, 4, 6, 0));
  list.push_back(Model(10, "VX-25R", 2500, 18, Items::Lines, 'B', 8, 6, 5));
  EcrModelLayout vx25r04 = Model(11, "VX-25R-04", 2500, 18, Items::Lines, 'B', 8, 6, 5);
  vx25r04.clock = true;
  list.push_back(vx25r04);
  list.push_back(Keyed(12, "VX-25F-04", 42, 'C', 4));
  list.push_back(Keyed(13, "KL-20-04", 42, 'C', 4));
  list.push_back(Keyed(14, "KL-20G-04", 18, 'C', 4));
  list.push_back(Keyed(15, "VX-25N-04", 42, 'C', 7));
  list.push_back(Keyed(16, "VX-25NE-04", 18, 'C', 7));
  EcrModelLayout kl200 = WithDepartments(17, "KL-200", 7500, 24, 'E');
  kl200.altCurrency = true;
  list.push_back(kl200);
  list.push_back(WithDepartments(18, "KL-20H", 1000, 42, 'D'));
  list.push_back(Database(19, "KL-200 Extra", 8500));
  return list;
}

// Fields of the configuration row (table 1) by list; the ECR's logical number comes first.
std::vector<TableField> ConfigFields(char list, int ecrNo) {
  const int count = list == 'F' ? 20 : 9;
  std::vector<TableField> fields(static_cast<std::size_t>(count), TableField::Int(0, 999999));
  fields[0] = TableField::Int(1, 99, std::to_string(ecrNo));
  const std::size_t speed = 8;  // speed of communication: 4 stands for 4800 baud
  fields[speed] = TableField::Int(0, 999999, "4");
  return fields;
}

// Receipt format (table 5): eight flags and counts; print tax on by default.
std::vector<TableField> ReceiptFields() {
  std::vector<TableField> fields(8, TableField::Int(0, 999999));
  fields[3] = TableField::Int(0, 999999, "1");
  return fields;
}

}  // namespace

std::map<int, EcrTableLayout> EcrModelLayout::Tables(int ecrNo) const {
  std::map<int, EcrTableLayout> t;
  t[2] = {operators, {TableField::Text(22, "OPERATOR {n}"), TableField::Int(0, 99999999, "{n}")}, {}};
  EcrTableLayout cliche{clicheLines, {TableField::Text(static_cast<std::size_t>(lineWidth))}, {}};
  cliche.preset[1] = {"TILLHUB DEMO SHOP"};
  cliche.preset[2] = {"1 MAIN STREET"};
  // KL-200 keeps the codes of its two currencies at the start of the tenth line.
  if (altCurrency) cliche.preset[10] = {"BGNEUR"};
  t[6] = cliche;
  if (configList) {
    t[1] = {1, ConfigFields(configList, ecrNo), {}};
    t[5] = {1, ReceiptFields(), {}};
  }
  if (discounts > 0) {
    t[4] = {discounts,
            {TableField::Int(0, 1), TableField::Money(0, 9999)},
            {{1, {"1", "5.00"}}, {2, {"1", "10.00"}}}};
  }
  if (clock) {
    // Kept as an offset from the host's clock; the fields only give the shape.
    t[7] = {1,
            {TableField::Int(1, 31), TableField::Int(1, 12), TableField::Int(0, 99), TableField::Int(0, 23),
             TableField::Int(0, 59)},
            {}};
  }
  if (payments > 0) {
    t[8] = {
        payments, {TableField::Text(32)}, {{1, {"CASH"}}, {2, {"CARD"}}, {3, {"CHEQUE"}}, {4, {"VOUCHER"}}}};
  }
  if (barcodeMasks > 0) t[37] = {barcodeMasks, {TableField::Int(0, 99999999)}, {{1, {"20"}}, {2, {"21"}}}};
  if (departments > 0) {
    t[16] = {departments, {TableField::Text(22, "DEPARTMENT {n}"), TableField::Int(0, 8, "2")}, {}};
  }
  if (logo) t[14] = {64, {TableField::HexDigits(96)}, {}};
  if (altCurrency) {
    // Print in the other currency, which currency is the main one, the rate as the position
    // of its decimal point and its digits, and a spare field the writer sends empty.
    t[15] = {1,
             {TableField::Int(0, 1, "1"), TableField::Int(0, 1, "0"), TableField::Int(0, 5, "1"),
              TableField::Int(0, 99999999, "195583"), TableField::Text(20)},
             {}};
  }
  return t;
}

std::vector<TableField> EcrModelLayout::ItemFields() const {
  const bool small = configList == 0;  // VX-20 and VX-25 leave stand and group at 0
  if (items == Items::Database) {
    return {TableField::Text(22),           TableField::Int(0, 8, "2"), TableField::Text(13),
            TableField::Money(0, 99999999), TableField::Int(0, 2, "1"), TableField::Int(0, 9, "1"),
            TableField::Int(0, 99, "1")};
  }
  return {TableField::Int(0, 9999, keyedLines ? "{n}" : "0"),
          TableField::Text(22),
          TableField::Money(0, 99999999),
          TableField::Int(0, 9),
          TableField::Int(0, 9, small ? "0" : "1"),
          TableField::Int(0, departmentLines ? departments : 99, small ? "0" : "1"),
          TableField::Int(0, 8, "2"),
          TableField::Int(0, 5),
          TableField::Int(0, 9),
          TableField::Text(5),
          TableField::Text(8)};
}

const std::vector<EcrModelLayout>& EcrModels() {
  static const std::vector<EcrModelLayout> models = MakeModels();
  return models;
}

const EcrModelLayout* FindModelLayout(std::string_view nameOrNumber) {
  const auto& models = EcrModels();
  for (const auto& m : models) {
    if (m.name == nameOrNumber) return &m;
  }
  auto sameLetters = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
  };
  for (const auto& m : models) {
    if (sameLetters(m.name, nameOrNumber)) return &m;
  }
  int number = 0;
  const auto [end, ec] =
      std::from_chars(nameOrNumber.data(), nameOrNumber.data() + nameOrNumber.size(), number);
  if (ec == std::errc() && end == nameOrNumber.data() + nameOrNumber.size() && number >= 1 &&
      number <= static_cast<int>(models.size())) {
    return &models[static_cast<std::size_t>(number - 1)];
  }
  return nullptr;
}

}  // namespace till::sim
