#pragma once
// Holds back the closing of windows that delete themselves when closed, for as long as it
// lives. A wait that runs the message queue lets any handler run inside it, among them one
// that closes the very window whose handler is waiting; deleting that window would pull it
// from under the waiting handler. The closes asked meanwhile are carried out, in the order
// they were asked, from the event loop once the hold ends. Holds nest: a close released by
// an inner hold is held again by the one still around it.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class WindowCloseHold : public QObject {
 public:
  WindowCloseHold();
  ~WindowCloseHold() override;
  WindowCloseHold(const WindowCloseHold&) = delete;
  WindowCloseHold& operator=(const WindowCloseHold&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QPointer<QWidget>> held_;
};
