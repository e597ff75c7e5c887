#pragma once
// The toolbar's pictures, drawn at run time so the program ships no image files.
#include <QIcon>
#include <QString>

namespace ToolbarIcons {

// The picture for a toolbar button key ("Online", "Offline", "Parameters", "Open File",
// "Save File", "Save DX", "Exit"); a blank picture for any other key.
QIcon Icon(const QString& key);

}  // namespace ToolbarIcons
