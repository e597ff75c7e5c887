#pragma once
// The status strip's pieces: the three-element activity light that moves one phase with
// every completed request, and a status-bar panel that reports clicks.
#include <QLabel>
#include <QWidget>

#include <array>
#include <cstdint>

namespace CommActivity {
// The next phase (0..5): one step on for an active request, back to 0 otherwise.
int16_t NextPhase(int16_t phase, bool active);
// Which of the three shapes are lit in a phase: the light fills from the left and empties to
// the right.
std::array<bool, 3> Pattern(int16_t phase);
}  // namespace CommActivity

class ActivityLight : public QWidget {
  Q_OBJECT
 public:
  explicit ActivityLight(QWidget* parent = nullptr);
  void SetPhase(int16_t phase);
  bool Lit(int index) const { return lit_[static_cast<size_t>(index)]; }

 signals:
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::array<bool, 3> lit_{};
};
