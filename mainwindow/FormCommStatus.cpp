/*
 * Shows the main window's four response counters in a small window and refreshes them from a 500
 * ms timer. main_ is a const reference read on every tick, so the main window must outlive this
 * widget. The counters are only read here, never reset.
 */
#include "mainwindow/FormCommStatus.h"

#include <QLabel>
#include <QTimer>

#include "mainwindow/MDIFormMain.h"
#include "platform/Twips.h"

FormCommStatus::FormCommStatus(const MDIFormMain& main, QWidget* parent)
    : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("FormCommStatus"));
  setWindowTitle(QStringLiteral("Comm Status"));
  struct Row {
    const char* caption;
    QLabel** count;
  };
  // Each row pairs a caption with the member that receives its count label, so one loop builds all
  // four rows.
  const Row rows[] = {{"No Responses:", &lblNoResponseCount},
                      {"CRC Errors:", &lblCrcErrorCount},
                      {"Exceptions:", &lblExceptionCount},
                      {"Valid Responses:", &lblValidCount}};
  int top = 240;
  for (const Row& row : rows) {
    auto* caption = new QLabel(QString::fromLatin1(row.caption), this);
    Twips::Place(caption, 360, top, 1335, 255);
    *row.count = new QLabel(QStringLiteral("0"), this);
    Twips::Place(*row.count, 1800, top, 375, 255);
    (*row.count)->setMinimumSize((*row.count)->size());
    // The rows step 360 twips apart, giving tops of 240, 600, 960 and 1320.
    top += 360;
  }
  Twips::SetClientSize(this, 2505, 2385);
  TimerUpate = new QTimer(this);
  TimerUpate->setInterval(500);
  connect(TimerUpate, &QTimer::timeout, this, [this] { TimerUpate_Timer(); });
  // The timer starts at construction, so the labels show "0" until the first tick 500 ms later.
  TimerUpate->start();
}

void FormCommStatus::TimerUpate_Timer() {
  lblNoResponseCount->setText(QString::number(main_.NoResponseCount));
  lblCrcErrorCount->setText(QString::number(main_.CrcErrorCount));
  lblExceptionCount->setText(QString::number(main_.ExceptionResponseCount));
  lblValidCount->setText(QString::number(main_.ValidResponseCount));
  // A count grows to the right as it needs, never cut off.
  for (QLabel* count : {lblNoResponseCount, lblCrcErrorCount, lblExceptionCount, lblValidCount})
    count->adjustSize();
}
