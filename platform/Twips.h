#pragma once
// Window layouts are given in twips (1/1440 inch). Every window places its controls through
// these helpers so that the laid-out geometry follows the screen's logical DPI: 15 twips per
// pixel at 96 DPI.
class QWidget;

namespace Twips {

// Twips per device-independent pixel on the primary screen (15 at 96 DPI).
double TwipsPerPixelX();
double TwipsPerPixelY();

int ToPixelsX(double twips);
int ToPixelsY(double twips);
double FromPixelsX(int pixels);
double FromPixelsY(int pixels);

// Position and size of a child control, all four in twips.
void Place(QWidget* widget, double left, double top, double width, double height);
// Client area of a window in twips.
void SetClientSize(QWidget* window, double width, double height);

}  // namespace Twips
