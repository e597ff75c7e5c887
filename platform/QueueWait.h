#pragma once
// A wait that runs the message queue (an online assignment waiting for the link) lets any
// handler run inside it. Two kinds of work must not run there, since they would pull
// something from under the code that waits:
// - the closing of a window that deletes itself when closed (the waiting handler may be
//   that window's own);
// - the commands that close, replace or save what the wait works on, or close the program.
// While a wait is on, both are kept instead, and carried out in the order they came once
// the code that waited has returned: from the event loop in which it was called, never from
// a message box, dialog or other loop that this code (or a handler below it) opens after
// its wait. Waits nest: work kept by an inner wait waits for the outermost one.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

class QueueWait : public QObject {
 public:
  QueueWait();
  ~QueueWait() override;
  QueueWait(const QueueWait&) = delete;
  QueueWait& operator=(const QueueWait&) = delete;

  // True while a wait is on.
  bool Waiting() const { return depth_ > 0; }

  // While a wait is on: keeps work for after it and returns true. `what` names the command
  // or window the work carries out: asked again while its work is still kept, it is kept
  // once. Otherwise returns false, and the caller goes on with its work at once.
  bool Keep(QObject* what, std::function<void()> work);

  // Forgets the kept work: the program is ending, and nothing kept may run after that.
  void Drop();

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
  struct Kept {
    QPointer<QObject> what;
    std::function<void()> work;
    // The depth of event loops in which the outermost wait was called: the work runs only
    // from a loop at that depth or above it.
    int loopLevel;
  };

  void Begin();
  void End();
  void RunKept();
  bool IsKept(const QObject* what) const;

  int depth_ = 0;
  int waitLoopLevel_ = 0;
  // True while kept work runs: work that shows a dialog runs the event loop, and the work
  // behind it must not start inside that dialog.
  bool running_ = false;
  std::deque<Kept> kept_;
  // Asks again while a loop opened above the waiting code's own is running; there is no
  // notice of a loop's end to wait for instead.
  QTimer retry_;
};
