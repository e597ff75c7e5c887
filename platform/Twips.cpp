/*
 * Converts twips to device-independent pixels and back using the primary screen's logical DPI,
 * read anew on every call, and sets widget geometry from twip values.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Twips {
namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

double Dpi(bool horizontal) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return kFallbackDpi;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  // No screen or a non-positive DPI falls back to 96, which gives 15 twips per pixel.
  return dpi > 0 ? dpi : kFallbackDpi;
}
}  // namespace

double TwipsPerPixelX() { return kTwipsPerInch / Dpi(true); }
double TwipsPerPixelY() { return kTwipsPerInch / Dpi(false); }

// Rounded to the nearest pixel: at 96 DPI, 100 twips is 6.67 pixels and becomes 7.
int ToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int ToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
double FromPixelsX(int pixels) { return pixels * TwipsPerPixelX(); }
double FromPixelsY(int pixels) { return pixels * TwipsPerPixelY(); }

void Place(QWidget* widget, double left, double top, double width, double height) {
  // Each value is rounded on its own, so the right edge may be a pixel off from rounding left plus
  // width together.
  widget->setGeometry(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
}

void SetClientSize(QWidget* window, double width, double height) {
  window->setFixedSize(ToPixelsX(width), ToPixelsY(height));
}

}  // namespace Twips
