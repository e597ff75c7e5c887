#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <thread>

namespace Wait {
namespace {

// How long a wait sleeps at the most when no event arrives: short enough for a change made
// by another thread without an event to be seen at once, long enough to cost no CPU.
constexpr std::chrono::milliseconds kTick = 5ms;

}  // namespace

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit, Qt::PreciseTimer);
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.start(kTick);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    // Handles whatever is queued, or else sleeps until the next event; the tick is one.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void Pump(std::chrono::milliseconds d) { PumpUntil([] { return false; }, d); }

bool SleepUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit,
                std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace Wait
