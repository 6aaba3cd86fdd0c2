#pragma once
// Old fiscal print mode sends the SET 13 client's data to the ECR in the ECR's number formats;
// these rewrite it. Data that cannot be read is logged and returned unchanged.
#include <string>

namespace till::hub {

// Field 3 (amount) with two decimals, field 4 (quantity) with three, then ";;".
std::string CheckSell(const std::string& d);
// Payment 4 becomes "4;;;;;"; any other gets field 2 with two decimals and ";;;".
std::string CheckPay(const std::string& d);
// Field 2 with two decimals and ";;;".
std::string CheckPercRopo(const std::string& d);

}  // namespace till::hub
