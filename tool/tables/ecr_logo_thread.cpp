/*
 * Fits the page's picture to the logo size before opening the session. It then sends each line's
 * code as a row of table 14, numbered from 1, and stops early if the worker is terminated.
 */
#include "tool/tables/ecr_logo_thread.h"

#include "tool/tables/logo_bitmap.h"

namespace till::prog {

void TEcrWriteLogoThread::DoWork() {
  const TPixelImage logo = FitLogoPicture(Logo);
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  for (int y = 0; y < kLogoHeight && !Terminated(); ++y) {
    // The text shows the 0-based line index, while the progress position counts from 1 up to
    // kLogoHeight.
    SetStatus("Write Line: " + std::to_string(y) + " from: " + std::to_string(kLogoHeight), y + 1,
              kLogoHeight);
    Commands->WriteTableRow(14, y + 1, LogoLineCode(logo, y) + ";");
  }
}

}  // namespace till::prog
