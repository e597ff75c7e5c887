#pragma once
// The link statistics: the four counters of the main window, refreshed every 500 ms.
#include <QWidget>

class MDIFormMain;
class QLabel;
class QTimer;

class FormCommStatus : public QWidget {
  Q_OBJECT
 public:
  explicit FormCommStatus(const MDIFormMain& main, QWidget* parent = nullptr);

  QLabel* lblNoResponseCount = nullptr;
  QLabel* lblCrcErrorCount = nullptr;
  QLabel* lblExceptionCount = nullptr;
  QLabel* lblValidCount = nullptr;
  QTimer* TimerUpate = nullptr;

  void TimerUpate_Timer();

 private:
  const MDIFormMain& main_;
};
