#include "platform/FileTypeRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace FileTypeRegistry {
namespace {

QString MimePackagesFolder() { return DataFolder() + QStringLiteral("/mime/packages"); }
QString ApplicationsFolder() { return DataFolder() + QStringLiteral("/applications"); }
QString MimeTypeName(const QString& progId) {
  return QStringLiteral("application/x-") + FileBaseName(progId);
}

bool PackageClaims(const QString& path, const QString& glob) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("glob") &&
        xml.attributes().value(QLatin1String("pattern")).compare(glob, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

QString XmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// Writes the file whole under its name, in place of whatever stands there: the content goes
// to a file beside it that is renamed over it, so a cut leaves the old file or the new one.
bool WriteWholeFile(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(content);
  return file.commit();
}

}  // namespace

QString DataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString FileBaseName(const QString& progId) {
  QString name;
  for (QChar c : progId.toLower()) name += c.isLetterOrNumber() ? c : QChar('-');
  return name;
}

bool IsRegistered(const QString& extension) {
  const QString glob = '*' + extension;
  const QDir folder(MimePackagesFolder());
  for (const QString& entry : folder.entryList({QStringLiteral("*.xml")}, QDir::Files))
    if (PackageClaims(folder.filePath(entry), glob)) return true;
  return false;
}

QString DesktopExecLine(const QString& programPath) {
  QString quoted;
  for (QChar c : programPath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  // A literal percent sign must be doubled in an Exec line.
  quoted.replace('%', QStringLiteral("%%"));
  return '"' + quoted + QStringLiteral("\" %f");
}

bool Register(const QString& extension, const QString& progId, const QString& description,
              const QString& programPath) {
  QDir().mkpath(MimePackagesFolder());
  QDir().mkpath(ApplicationsFolder());
  const QString base = FileBaseName(progId);
  const QString type = MimeTypeName(progId);

  const QString package =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                     "  <mime-type type=\"%1\">\n"
                     "    <comment>%2</comment>\n"
                     "    <glob pattern=\"*%3\"/>\n"
                     "  </mime-type>\n"
                     "</mime-info>\n")
          .arg(XmlEscaped(type), XmlEscaped(description), XmlEscaped(extension));
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=%1\n"
                            "Comment=%2\n"
                            "Exec=%3\n"
                            "MimeType=%4;\n"
                            "NoDisplay=true\n")
                            .arg(progId, description, DesktopExecLine(programPath), type);

  // Both files are written whatever became of the other. The package goes last: it is what
  // makes the extension count as registered, so a registration cut short before it (or a
  // package left empty or damaged) is made again, whole, at the next start.
  const bool entryWritten =
      WriteWholeFile(ApplicationsFolder() + '/' + base + QStringLiteral(".desktop"), entry.toUtf8());
  const bool packageWritten =
      WriteWholeFile(MimePackagesFolder() + '/' + base + QStringLiteral(".xml"), package.toUtf8());
  const bool written = entryWritten && packageWritten;

  // The cache is refreshed with an argument list, never through a shell, in the background
  // so that start-up does not wait; the process belongs to the application, which ends it
  // should it still run when the program exits.
  const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
  if (written && !updater.isEmpty()) {
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(updater, {DataFolder() + QStringLiteral("/mime")});
  }
  return written;
}

}  // namespace FileTypeRegistry
