#include "platform/QueueWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {

// How many event loops (a message box's, a dialog's, the application's own) run on this
// thread, one inside the other. A turn of the message queue inside a handler opens none.
int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// Often enough that kept work follows the close of a message box without a noticeable
// delay, rarely enough to cost nothing while the box stays open.
constexpr int kRetryMs = 10;

}  // namespace

QueueWait::QueueWait() {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, [this] { RunKept(); });
}

QueueWait::~QueueWait() {
  if (depth_ > 0)
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QueueWait::IsKept(const QObject* what) const {
  return what && std::any_of(kept_.begin(), kept_.end(),
                             [what](const Kept& k) { return k.what == what; });
}

bool QueueWait::Keep(QObject* what, std::function<void()> work) {
  if (!Waiting()) return false;
  if (!IsKept(what)) kept_.push_back({what, std::move(work), waitLoopLevel_});
  return true;
}

void QueueWait::Drop() {
  kept_.clear();
  retry_.stop();
}

QueueWait::Scope::Scope(QueueWait& wait) : wait_(wait) { wait_.Begin(); }

QueueWait::Scope::~Scope() { wait_.End(); }

void QueueWait::Begin() {
  if (depth_++ > 0) return;
  waitLoopLevel_ = LoopLevel();
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void QueueWait::End() {
  if (--depth_ > 0) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  // Not run here: the code that waited is still on the stack, and the kept work may delete
  // the window it belongs to. RunKept holds it back until control is back in that code's
  // event loop.
  if (!kept_.empty()) QMetaObject::invokeMethod(this, [this] { RunKept(); }, Qt::QueuedConnection);
}

void QueueWait::RunKept() {
  if (running_) return;
  running_ = true;
  // A run that reaches here inside a later wait leaves the rest to the end of that wait; one
  // that reaches here inside a loop opened after the wait (the waiting code's own message
  // box, say) tries again once that loop has ended.
  while (!Waiting() && !kept_.empty() && LoopLevel() <= kept_.front().loopLevel) {
    const std::function<void()> work = std::move(kept_.front().work);
    kept_.pop_front();
    work();
  }
  running_ = false;
  if (!Waiting() && !kept_.empty()) retry_.start();
}

bool QueueWait::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  // Windows that only hide when closed (dialogs, the main window) are never deleted by it.
  if (!window->testAttribute(Qt::WA_DeleteOnClose)) return false;
  // Asked twice, it closes once.
  Keep(window, [window = QPointer<QWidget>(window)] {
    if (window) window->close();
  });
  // A close event is accepted unless refused: refusing it keeps the window open.
  event->ignore();
  return true;
}
