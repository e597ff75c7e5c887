#pragma once
// The program's open and save dialogs: where one may open, and the dialog itself. Callers
// keep their own filters, titles and the answerers their tests install.
#include <QString>

#include <optional>

class QWidget;

namespace FileDialog {

enum class Kind { Open, Save };

// Whether folder lies on a pseudo file system whose files a dialog must not read (/proc,
// /sys, /dev and the like: reading one can block for good, as /proc/kmsg does).
bool IsPseudoFileSystemFolder(const QString& folder);

// Where a file dialog opens for lastFileName, the name it showed last: that name in its
// folder, except in a folder of a pseudo file system, where the dialog opens in the home
// folder instead (the name returned is that folder). An empty name opens in the working
// folder, under the same rule (an empty result: the working folder is fine).
QString StartFileName(const QString& lastFileName);

struct Options {
  QString title;           // empty: the platform's own
  QString filter;          // name filters separated by ";;"
  QString selectedFilter;  // empty: the first
  bool confirmOverwrite = true;
};

// Shows the dialog at start (a file to select, a folder to open, or empty for the working
// folder: never a folder the dialogs visited earlier) and returns the chosen path, or
// nothing after Cancel. The open dialog lists existing files only.
std::optional<QString> Show(QWidget* parent, Kind kind, const QString& start, const Options& options);

}  // namespace FileDialog
