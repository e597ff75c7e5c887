/*
 * Opens a file through an installable launcher held in a function-local static, and falls back to
 * the platform text viewer while no launcher is installed.
 */
#include "firmware/DataFileViewer.h"

#include "platform/TextViewer.h"

namespace DataFileViewer {
namespace {
Launcher& Current() {
  static Launcher launcher;
  return launcher;
}
}  // namespace

bool Open(const QString& path) {
  if (Current()) return Current()(path);
  return TextViewer::Open(path);
}

Launcher SetLauncher(Launcher launcher) {
  Launcher previous = Current();
  Current() = std::move(launcher);
  return previous;
}

}  // namespace DataFileViewer
