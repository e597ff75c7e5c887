/*
 * Drives the three-shape activity light. The caller keeps the phase, advancing it with NextPhase
 * for each request. Pattern turns a phase into lit shapes, and ActivityLight stores only those
 * flags and repaints them.
 */
#include "mainwindow/MDIFormMainStatusBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/Twips.h"

namespace CommActivity {

int16_t NextPhase(int16_t phase, bool active) {
  if (!active) return 0;
  const int16_t next = static_cast<int16_t>(phase + 1);
  // After phase 5 it wraps to 0, so active steps cycle 0,1,2,3,4,5,0.
  return next > 5 ? 0 : next;
}

std::array<bool, 3> Pattern(int16_t phase) {
  switch (phase) {
    case 1: return {true, false, false};
    case 2: return {true, true, false};
    case 3: return {true, true, true};
    case 4: return {false, true, true};
    case 5: return {false, false, true};
    default: return {false, false, false};
  }
}

}  // namespace CommActivity

ActivityLight::ActivityLight(QWidget* parent) : QWidget(parent) {
  setToolTip(QStringLiteral("Transmit/Receive Activity"));
}

void ActivityLight::SetPhase(int16_t phase) {
  lit_ = CommActivity::Pattern(phase);
  update();
}

void ActivityLight::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  constexpr std::array<int, 3> kLeft{0, 245, 490};
  for (size_t i = 0; i < lit_.size(); ++i) {
    // Shapes are 195 twips square, 245 twips apart, converted per axis.
    const QRect shape(Twips::ToPixelsX(kLeft[i]), Twips::ToPixelsY(70), Twips::ToPixelsX(195),
                      Twips::ToPixelsY(195));
    painter.setPen(Qt::black);
    painter.setBrush(lit_[i] ? QBrush(QColor(0, 192, 0)) : QBrush(Qt::NoBrush));
    painter.drawEllipse(shape);
  }
}

void ActivityLight::mouseDoubleClickEvent(QMouseEvent* event) {
  emit DoubleClicked();
  event->accept();
}
