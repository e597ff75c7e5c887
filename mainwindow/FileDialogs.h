#pragma once
// The open, save and printer dialogs of the main window. Tests install an answerer so that
// no dialog ever blocks; without one the real Qt dialogs are shown.
#include <QString>

#include <functional>
#include <optional>

#include "platform/FileDialog.h"

class QPrinter;
class QWidget;

namespace FileDialogs {

using Kind = FileDialog::Kind;

// The parameter-file filters, the parameter files selected.
QString Filter();
QString ParameterFileFilter();

// Where a dialog opens for the name it showed last (see FileDialog::StartFileName).
using FileDialog::StartFileName;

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
