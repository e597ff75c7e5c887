#include "tests/support/SimRunCheck.h"

#include <QRegularExpression>
#include <QStringList>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>

namespace {
// Enough for a report's stack traces and shadow map, short of a leak report's every stack.
constexpr qsizetype kReportLines = 120;
// Without a report, the end of the log is what tells why the simulator went down.
constexpr qsizetype kTailLines = 40;

// AddressSanitizer and LeakSanitizer open a report with "ERROR: <Name>Sanitizer: ...";
// UndefinedBehaviorSanitizer with "<file>:<line>:<column>: runtime error: ...".
const QRegularExpression& ReportStart() {
  static const QRegularExpression start(QStringLiteral("ERROR: [A-Za-z]*Sanitizer|runtime error:"));
  return start;
}

QString Tail(const QString& log) {
  const QString text = log.trimmed();
  if (text.isEmpty()) return QStringLiteral("(the log is empty)");
  const QStringList lines = text.split(QLatin1Char('\n'));
  return lines.mid(std::max<qsizetype>(0, lines.size() - kTailLines)).join(QLatin1Char('\n'));
}

QString HowItEnded(const SimRunEnd& end) {
  if (!end.reaped) return QStringLiteral("dravix-sim did not end, even on SIGKILL");
  const int status = end.waitStatus;
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGTERM && end.termSent) return {};
    if (sig == SIGKILL && end.killSent) return QStringLiteral("dravix-sim did not stop on SIGTERM and was killed");
    return QStringLiteral("dravix-sim was killed by signal %1 (%2)")
        .arg(sig)
        .arg(QString::fromLocal8Bit(strsignal(sig)));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return QStringLiteral("dravix-sim exited with status %1").arg(WEXITSTATUS(status));
  }
  return {};
}
}  // namespace

QString SanitizerReport(const QString& log) {
  const QStringList lines = log.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].contains(ReportStart())) return lines.mid(i, kReportLines).join(QLatin1Char('\n'));
  }
  return {};
}

QString SimRunFault(const SimRunEnd& end, const QString& log) {
  const QString how = HowItEnded(end);
  const QString report = SanitizerReport(log);
  if (!report.isEmpty()) {
    return (how.isEmpty() ? QStringLiteral("dravix-sim reported") : how + QStringLiteral(", having reported")) +
           QStringLiteral(":\n") + report;
  }
  if (!how.isEmpty()) return how + QStringLiteral("; its log ends:\n") + Tail(log);
  return {};
}
