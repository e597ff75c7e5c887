#pragma once
// Shows a memory data file in the desktop's default text viewer (platform/TextViewer.h),
// started with the file's full name as its one argument, never through a shell. Tests
// install a launcher that records the files instead of starting viewers.
#include <QString>

#include <functional>

namespace DataFileViewer {

// False when no viewer could be started.
bool Open(const QString& path);

using Launcher = std::function<bool(const QString& path)>;
// Installs the launcher and returns the previous one; an empty launcher restores the viewer.
Launcher SetLauncher(Launcher launcher);

}  // namespace DataFileViewer
