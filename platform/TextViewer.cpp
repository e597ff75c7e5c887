#include "platform/TextViewer.h"

#include <QProcess>
#include <QStandardPaths>

namespace TextViewer {

bool Open(const QString& path) {
  // Without xdg-open on the PATH nothing is started.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  return QProcess::startDetached(opener, {path});
}

}  // namespace TextViewer
