#pragma once
// Mouse gestures as the mouse makes them. QTest's double-click is one event that leaves its
// button recorded as held, so every later QTest move of the executable, in whatever test, would
// drag with it; the gesture here ends with the button's release.
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace MouseGestures {

// Press and release, the double-click, and its release, at `at` in widget (its centre when
// `at` is null).
inline void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint at = QPoint()) {
  QTest::mouseClick(widget, button, {}, at);
  QTest::mouseDClick(widget, button, {}, at);
  QTest::mouseRelease(widget, button, {}, at);
}

}  // namespace MouseGestures
