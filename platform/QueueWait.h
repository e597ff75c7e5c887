#pragma once
// A wait that runs the message queue (an online assignment waiting for the link) lets any
// handler run inside it. Two kinds of work must not run there, since they would pull
// something from under the code that waits:
// - the closing of a window that deletes itself when closed (the waiting handler may be
//   that window's own);
// - the commands that close, replace or save what the wait works on, or close the program.
// While a wait is on, both are kept instead, and carried out in the order they came, from
// the event loop, once no wait is on any more. Waits nest: work kept by an inner wait waits
// for the outermost one.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

class QueueWait : public QObject {
 public:
  QueueWait() = default;
  ~QueueWait() override;
  QueueWait(const QueueWait&) = delete;
  QueueWait& operator=(const QueueWait&) = delete;

  // True while a wait is on.
  bool Waiting() const { return depth_ > 0; }

  // While a wait is on: keeps command for after it and returns true. Otherwise returns
  // false, and the caller goes on with its work at once.
  bool Keep(std::function<void()> command);

  // One wait, for the life of the object.
  class Scope {
   public:
    explicit Scope(QueueWait& wait);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    QueueWait& wait_;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Begin();
  void End();
  void RunKept();

  int depth_ = 0;
  // True while a kept command runs: one that shows a dialog runs the event loop, and the
  // commands behind it must not start inside that dialog.
  bool running_ = false;
  std::deque<std::function<void()>> kept_;
  // The windows whose close is among the kept work.
  std::vector<QPointer<QWidget>> closing_;
};
