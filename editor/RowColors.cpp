/*
 * Turns a 0x00BBGGRR colour into a QColor. A value with the top bit set picks a palette role by
 * its low byte, and unlisted bytes fall back to window text. Any other value splits into red,
 * green and blue, so 0x0000FF becomes red.
 */
#include "editor/RowColors.h"

namespace RowColors {

QColor ToQColor(uint32_t color, const QPalette& palette) {
  if (color & 0x80000000u) {
    switch (color & 0xFFu) {
      case 0x0F: return palette.color(QPalette::Active, QPalette::Button);
      case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
      case 0x08: return palette.color(QPalette::Active, QPalette::Text);
      default: return palette.color(QPalette::Active, QPalette::WindowText);
    }
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace RowColors
