#pragma once
// The open and save dialogs of the firmware window's HEX files. Tests install an answerer so
// that no dialog ever blocks; without one the real dialogs are shown.
#include <QString>

#include <functional>
#include <optional>

#include "platform/FileDialog.h"

class QWidget;

namespace HexFileDialogs {

using Kind = FileDialog::Kind;

// "INHEX32 Files (*.HEX)" and "All Files (*.*)"; the HEX files selected.
QString Filter();

// The chosen path, or nothing after Cancel. Each dialog shows no file name and opens in the
// folder of lastPath, the HEX file last used (a folder whose files could block when read
// excepted). The open dialog lists existing files only; the save dialog replaces an existing
// file without asking.
std::optional<QString> GetOpenFileName(QWidget* parent, const QString& lastPath);
std::optional<QString> GetSaveFileName(QWidget* parent, const QString& lastPath);

// An answerer is given the dialog's title and the folder it would open in.
using Answerer =
    std::function<std::optional<QString>(Kind, const QString& title, const QString& start)>;
// Installs the answerer and returns the previous one; an empty answerer restores the dialogs.
Answerer SetAnswerer(Answerer answerer);

}  // namespace HexFileDialogs
