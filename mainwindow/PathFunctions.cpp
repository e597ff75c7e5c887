/*
 * Strips the folder from a '/'-separated path, keeping the file name.
 */
#include "mainwindow/PathFunctions.h"

namespace PathFunctions {

QString FileNameFromPath(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

}  // namespace PathFunctions
