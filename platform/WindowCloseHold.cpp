#include "platform/WindowCloseHold.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

WindowCloseHold::WindowCloseHold() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

WindowCloseHold::~WindowCloseHold() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  for (const QPointer<QWidget>& window : held_)
    if (window) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

bool WindowCloseHold::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  // Windows that only hide when closed (dialogs, the main window) are never deleted by it.
  if (!window->testAttribute(Qt::WA_DeleteOnClose)) return false;
  if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
  // A close event is accepted unless refused: refusing it keeps the window open.
  event->ignore();
  return true;
}
