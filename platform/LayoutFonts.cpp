/*
 * Builds a QFont of the given point size and weight, taking Liberation Sans for Arial and
 * Liberation Mono for Courier New when the named family is not installed.
 */
#include "platform/LayoutFonts.h"

#include <QFontDatabase>

namespace LayoutFonts {

namespace {

// Other missing families come back unchanged; the substitutes themselves are not checked for
// presence.
QString Installed(const QString& family) {
  if (QFontDatabase::hasFamily(family)) return family;
  if (family == QStringLiteral("Arial")) return QStringLiteral("Liberation Sans");
  if (family == QStringLiteral("Courier New")) return QStringLiteral("Liberation Mono");
  return family;
}

}  // namespace

QFont Named(const QString& family, double pointSize, bool bold) {
  QFont font(Installed(family));
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

}  // namespace LayoutFonts
