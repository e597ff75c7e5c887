#pragma once
// Shows a text file in the desktop's default application for text files.
#include <QString>

namespace TextViewer {

// Starts the viewer with the file as its one argument (no shell). False when no viewer could
// be started.
bool Open(const QString& path);

}  // namespace TextViewer
