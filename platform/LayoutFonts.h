#pragma once
// The faces the window layouts and the report name ("Arial", "Courier New"), taken as their
// metric-compatible Liberation faces where the named face is not installed, so texts keep
// the room they were laid out in.
#include <QFont>
#include <QString>

namespace LayoutFonts {

QFont Named(const QString& family, double pointSize, bool bold = false);

}  // namespace LayoutFonts
