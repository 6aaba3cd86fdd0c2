#pragma once
// Set-up failures of the serial port: the user sees these texts.
#include <stdexcept>
#include <string>
#include <string_view>

namespace till::hub {

inline constexpr std::string_view kPortTaken = "Port %s already taken!";
inline constexpr std::string_view kPortOpenFailed = "Unable to open port %s!";
inline constexpr std::string_view kPortConfigFailed = "Unable to configure port %s!";
inline constexpr std::string_view kPortNotOpen = "Port not open %s!";

class ECommError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The pattern with its one "%s" replaced by the port name or device path.
  ECommError(std::string_view pattern, std::string_view name);

  static std::string Format(std::string_view pattern, std::string_view name);
};

}  // namespace till::hub
