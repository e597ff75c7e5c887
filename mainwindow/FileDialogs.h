#pragma once
// The open, save and printer dialogs of the main window. Tests install an answerer so that
// no dialog ever blocks; without one the real Qt dialogs are shown.
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace FileDialogs {

enum class Kind { Open, Save };

// The parameter-file filters, the parameter files selected.
QString Filter();
QString ParameterFileFilter();

// Where a file dialog opens for lastFileName, the name it showed last: that name in its
// folder, except in a folder of a pseudo file system (/proc, /sys, /dev and the like), whose
// files can block forever when the dialog reads them; the dialog then opens in the home
// folder (the name returned is that folder). An empty name opens in the working folder,
// under the same rule (an empty result: the working folder is fine).
QString StartFileName(const QString& lastFileName);
// Whether folder lies on a pseudo file system whose files a dialog must not read.
bool IsPseudoFileSystemFolder(const QString& folder);

// The chosen path, or nothing after Cancel. lastFileName is the name the dialog showed last;
// the dialog opens at StartFileName(lastFileName), and an answerer is given that name.
std::optional<QString> GetOpenFileName(QWidget* parent, const QString& lastFileName);
// Asks before overwriting an existing file.
std::optional<QString> GetSaveFileName(QWidget* parent, const QString& lastFileName);

// Lets the user choose the printer and the number of copies (no selection or page range);
// the number of copies, or nothing after Cancel. With no printer set up on the machine the
// report goes to a PDF file.
std::optional<int> SetupPrinter(QWidget* parent, QPrinter& printer);

struct Answerer {
  std::function<std::optional<QString>(Kind, const QString& lastFileName)> File;
  std::function<std::optional<int>(QPrinter&)> Printer;
};
// Installs the answerer and returns the previous one; an empty answerer restores the dialogs.
Answerer SetAnswerer(Answerer answerer);

}  // namespace FileDialogs
