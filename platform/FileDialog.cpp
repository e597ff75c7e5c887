#include "platform/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace FileDialog {
namespace {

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

std::optional<QString> Show(QWidget* parent, Kind kind, const QString& start, const Options& options) {
  QFileDialog dialog(parent, options.title);
  dialog.setNameFilter(options.filter);
  if (!options.selectedFilter.isEmpty()) dialog.selectNameFilter(options.selectedFilter);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (kind == Kind::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
  }
  // Always a folder of the caller's choosing: left alone, the dialog would reopen the last
  // folder any dialog visited, whatever that folder holds.
  if (start.isEmpty()) dialog.setDirectory(QDir::currentPath());
  else if (QFileInfo(start).isDir()) dialog.setDirectory(start);
  else dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().first();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

}  // namespace FileDialog
