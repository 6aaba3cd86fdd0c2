/*
 * Lists serial device paths from two sources. Every entry of <dev>/serial/by-id is taken, but
 * plain <dev> entries only when they are named ttyS, ttyUSB or ttyACM plus digits. Each group is
 * sorted with PortNameLess, the by-id group comes first, and only the paths the probe accepts are
 * kept.
 */
#include "server/shell/serial_port_list.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "server/line/tty_port.h"

namespace till::hub {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "ttyS0", "ttyUSB12", "ttyACM3": the prefix followed by digits only.
bool IsSerialDeviceName(std::string_view name) {
  for (std::string_view prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
    // The name must be longer than the prefix, so a bare "ttyS" is refused, and "ttyS1a" fails the
    // all-digits test.
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(), IsDigit)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> Entries(const std::filesystem::path& dir, bool byId) {
  std::vector<std::string> found;
  std::error_code ec;
  // A missing directory, or an error while stepping through it, ends the loop with what was found
  // so far; an absent by-id directory gives an empty list.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (byId || IsSerialDeviceName(name)) found.push_back(it->path().string());
  }
  return found;
}

}  // namespace

bool PortOpens(const std::string& path) { return TtyPort::IsTerminal(path); }

bool PortNameLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      // Compare by value: strip leading zeros, then the longer run is the larger number.
      std::string_view x(a.data() + i, ie - i), y(b.data() + j, je - j);
      x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
      y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
      // Example: in ttyS2 against ttyS10, the runs "2" and "10" differ in length, so ttyS2 is
      // less; "007" and "7" are equal, so scanning goes on.
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // When either name runs out, the one with less left over is less; "ttyS01" and "ttyS1" end
  // together, so neither is less than the other.
  return a.size() - i < b.size() - j;
}

std::vector<std::string> ListSerialPorts(const std::filesystem::path& devDir, const PortProbe& opens) {
  std::vector<std::string> byId = Entries(devDir / "serial" / "by-id", true);
  std::vector<std::string> plain = Entries(devDir, false);
  std::sort(byId.begin(), byId.end(), PortNameLess);
  std::sort(plain.begin(), plain.end(), PortNameLess);
  std::vector<std::string> ports;
  for (const auto* group : {&byId, &plain}) {
    for (const std::string& path : *group) {
      if (opens(path)) ports.push_back(path);
    }
  }
  return ports;
}

}  // namespace till::hub
