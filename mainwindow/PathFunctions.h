#pragma once
#include <QString>

namespace PathFunctions {

// The file's name without its folder: the text after the last '/', the whole text when it
// holds none, "" when it ends with one.
QString FileNameFromPath(const QString& path);

}  // namespace PathFunctions
