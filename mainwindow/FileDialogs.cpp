#include "mainwindow/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace FileDialogs {
namespace {

Answerer& Current() {
  static Answerer answerer;
  return answerer;
}

std::optional<QString> Ask(QWidget* parent, Kind kind, const QString& lastFileName) {
  const QString start = StartFileName(lastFileName);
  if (Current().File) return Current().File(kind, start);
  QFileDialog dialog(parent);
  dialog.setNameFilter(Filter());
  dialog.selectNameFilter(ParameterFileFilter());
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (kind == Kind::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  if (QFileInfo(start).isDir()) dialog.setDirectory(start);
  else if (!start.isEmpty()) dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

// The file systems whose files are no files: reading one can block for good (/proc/kmsg)
// or act on the kernel.
bool IsPseudoFileSystemType(unsigned long type) {
  switch (type) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEVPTS_SUPER_MAGIC: case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC: case SECURITYFS_MAGIC: case CGROUP_SUPER_MAGIC: case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC: case PSTOREFS_MAGIC: case EFIVARFS_MAGIC: case BINFMTFS_MAGIC:
    case SELINUX_MAGIC: case SMACK_MAGIC: case NSFS_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsPseudoFileSystemFolder(const QString& folder) {
  const QFileInfo info(folder);
  // Through symbolic links to where the folder really is; /dev is often an ordinary tmpfs,
  // so the three folders count by their place as well.
  const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  for (const char* root : {"/proc", "/sys", "/dev"}) {
    const QString r = QString::fromLatin1(root);
    if (path == r || path.startsWith(r + QLatin1Char('/'))) return true;
  }
  struct statfs fs {};
  return ::statfs(QFile::encodeName(path).constData(), &fs) == 0 &&
         IsPseudoFileSystemType(static_cast<unsigned long>(fs.f_type));
}

QString StartFileName(const QString& lastFileName) {
  const QString folder =
      lastFileName.isEmpty() ? QDir::currentPath() : QFileInfo(lastFileName).absolutePath();
  if (IsPseudoFileSystemFolder(folder)) return QDir::homePath();
  return lastFileName;
}

QString Filter() {
  return QStringLiteral("All Files (*);;") + ParameterFileFilter();
}
QString ParameterFileFilter() { return QStringLiteral("Dravix Files(*.dx)"); }

std::optional<QString> GetOpenFileName(QWidget* parent, const QString& lastFileName) {
  return Ask(parent, Kind::Open, lastFileName);
}

std::optional<QString> GetSaveFileName(QWidget* parent, const QString& lastFileName) {
  return Ask(parent, Kind::Save, lastFileName);
}

std::optional<int> SetupPrinter(QWidget* parent, QPrinter& printer) {
  if (QPrinterInfo::availablePrinters().isEmpty() && printer.outputFileName().isEmpty())
    printer.setOutputFileName(QDir::home().filePath(QStringLiteral("Dravix Parameters.pdf")));
  if (Current().Printer) return Current().Printer(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return printer.copyCount() > 0 ? printer.copyCount() : 1;
}

Answerer SetAnswerer(Answerer answerer) {
  Answerer previous = Current();
  Current() = std::move(answerer);
  return previous;
}

}  // namespace FileDialogs
