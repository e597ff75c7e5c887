#pragma once
// Judges how a dravix-sim run ended, so that a fault the simulator hit fails the test that
// ran it: a sanitizer report in its log, or an end other than the one the fixture asked for.
#include <QString>

struct SimRunEnd {
  bool reaped = false;    // waited for; waitStatus holds how it ended
  int waitStatus = 0;     // from waitpid()
  bool termSent = false;  // the fixture stopped it with SIGTERM
  bool killSent = false;  // ... and, when that went unanswered, with SIGKILL
};

// The first sanitizer report in a log, from its first line on; empty when there is none.
QString SanitizerReport(const QString& log);

// What went wrong in the run, followed by the log text that shows it; empty for a run that
// ended as it should (exit status 0, or SIGTERM from the fixture before the simulator set
// up its own handler) and reported nothing.
QString SimRunFault(const SimRunEnd& end, const QString& log);
