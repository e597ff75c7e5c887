#include "platform/ChildWindow.h"

#include <QMdiSubWindow>

namespace ChildWindow {

void Unload(QWidget* window) {
  if (!window) return;
  // Closing only the window inside a frame would hide it and leave the empty frame on screen
  // until the window is deleted: the frame is closed, which closes the window with it.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->close();
  else window->close();
}

QWidget* Content(const QMdiSubWindow* frame) {
  return frame && !frame->isHidden() ? frame->widget() : nullptr;
}

}  // namespace ChildWindow
