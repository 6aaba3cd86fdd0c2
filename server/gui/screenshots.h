#pragma once
// For reviewing the look: opens each of the tray program's windows in turn and saves a
// picture of it into a folder, then returns. The server should run with served ECRs.
#include <QString>

namespace till::hub {
class Reactor;
class THub;
}  // namespace till::hub

namespace till::hub::gui {

class TfmMain;

// Returns the number of pictures that could not be saved.
int TakeScreenshots(TfmMain& main, THub& hub, Reactor& reactor, const QString& folder);

}  // namespace till::hub::gui
