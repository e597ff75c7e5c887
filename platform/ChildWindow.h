#pragma once
// Windows shown without blocking live in a frame of the main window's document area. A window
// that ends itself (OK, Cancel, Close, Esc) unloads through here, so the frame goes with it.
class QWidget;

namespace ChildWindow {

// Unloads a window of the document area together with its frame, at once; a window shown on
// its own is just closed.
void Unload(QWidget* window);

}  // namespace ChildWindow
