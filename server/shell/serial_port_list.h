#pragma once
// The machine's serial ports as the settings dialog offers them: the device paths of
// <dev>/serial/by-id/*, <dev>/ttyS*, <dev>/ttyUSB* and <dev>/ttyACM* that open as a terminal.
// The stable by-id names come first, then the rest, each group in name order with numbers
// compared by value (ttyS2 before ttyS10).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace till::hub {

using PortProbe = std::function<bool(const std::string& path)>;

// Whether the device opens (read/write, no controlling terminal, not waiting for carrier) and
// answers as a terminal; /dev/ttyS* entries exist for every possible UART, present or not.
bool PortOpens(const std::string& path);

std::vector<std::string> ListSerialPorts(const std::filesystem::path& devDir = "/dev",
                                         const PortProbe& opens = PortOpens);

// Name order with digit runs compared by value.
bool PortNameLess(const std::string& a, const std::string& b);

}  // namespace till::hub
