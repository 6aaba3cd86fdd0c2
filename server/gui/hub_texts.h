#pragma once
// Texts of the server core shown in the tray program's windows, in the interface language: the
// code tables' names and the set-up failures (a port that does not open, a TCP port that cannot
// be bound), whose English patterns ("Unable to open port %s!") are the source texts of the
// translation; the port or device named in them goes into the translated pattern. The log keeps
// them in English.
#include <QString>
#include <string>

namespace till::hub::gui {

// A code table's name ("Bulgarian"), as the settings page and the status window show it.
QString CodeTableCaption(const std::string& name);

// A failure text of the line or the socket server, line by line; a line of no known pattern
// stays as it is.
QString HubErrorText(const std::string& text);

}  // namespace till::hub::gui
