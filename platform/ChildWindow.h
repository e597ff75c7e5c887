#pragma once
// Windows shown without blocking live in a frame of the main window's document area. A window
// that ends itself (OK, Cancel, Close, Esc) unloads through here, so the frame goes with it.
class QMdiSubWindow;
class QWidget;

namespace ChildWindow {

// Unloads a window of the document area together with its frame; a window shown on its own
// is just closed. Nothing for null. Both delete themselves once closed, from the event loop,
// and a close asked inside an assignment's wait is carried out when the wait ends.
void Unload(QWidget* window);

// The window in frame; null for no frame, or for a frame already closed and waiting to be
// deleted.
QWidget* Content(const QMdiSubWindow* frame);

}  // namespace ChildWindow
