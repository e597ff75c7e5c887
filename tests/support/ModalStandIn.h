#pragma once
// What a message box or modal dialog does while it is open, for the fixtures that answer one
// in its place: the event loop runs in a loop of its own, one level deeper, as exec runs
// it. Whatever the program lets run under an open box (a queued command, a timer, the
// link's outcomes) runs there in the tests too.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace ModalStandIn {

// The box stays open for `shown`; zero lets everything already queued run once.
inline void RunWhileShown(std::chrono::milliseconds shown = std::chrono::milliseconds(0)) {
  if (!QCoreApplication::instance()) return;
  QEventLoop loop;
  QTimer::singleShot(shown, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace ModalStandIn
