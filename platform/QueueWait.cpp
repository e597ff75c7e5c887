#include "platform/QueueWait.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

QueueWait::~QueueWait() {
  if (depth_ > 0)
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QueueWait::Keep(std::function<void()> command) {
  if (!Waiting()) return false;
  kept_.push_back(std::move(command));
  return true;
}

QueueWait::Scope::Scope(QueueWait& wait) : wait_(wait) { wait_.Begin(); }

QueueWait::Scope::~Scope() { wait_.End(); }

void QueueWait::Begin() {
  if (depth_++ > 0) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void QueueWait::End() {
  if (--depth_ > 0) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  // Not run here: the code that waited is still on the stack, and the kept work may delete
  // the window it belongs to. The event loop reaches it once that code has returned.
  if (!kept_.empty()) QMetaObject::invokeMethod(this, [this] { RunKept(); }, Qt::QueuedConnection);
}

void QueueWait::RunKept() {
  if (running_) return;
  running_ = true;
  // A run that reaches here inside a later wait leaves the rest to the end of that wait.
  while (!Waiting() && !kept_.empty()) {
    const std::function<void()> command = std::move(kept_.front());
    kept_.pop_front();
    command();
  }
  running_ = false;
}

bool QueueWait::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  // Windows that only hide when closed (dialogs, the main window) are never deleted by it.
  if (!window->testAttribute(Qt::WA_DeleteOnClose)) return false;
  // Asked twice, it closes once.
  if (std::find(closing_.begin(), closing_.end(), window) == closing_.end()) {
    closing_.emplace_back(window);
    kept_.push_back([this, window = QPointer<QWidget>(window)] {
      std::erase(closing_, window);
      if (window) window->close();
    });
  }
  // A close event is accepted unless refused: refusing it keeps the window open.
  event->ignore();
  return true;
}
