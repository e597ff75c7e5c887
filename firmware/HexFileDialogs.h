#pragma once
// The open and save dialogs of the firmware window's HEX files. Tests install an answerer so
// that no dialog ever blocks; without one the real Qt dialogs are shown.
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace HexFileDialogs {

enum class Kind { Open, Save };

// "INHEX32 Files (*.HEX)" and "All Files (*.*)"; the HEX files selected.
QString Filter();

// The chosen path, or nothing after Cancel. The open dialog lists existing files only; the
// save dialog replaces an existing file without asking.
std::optional<QString> GetOpenFileName(QWidget* parent);
std::optional<QString> GetSaveFileName(QWidget* parent);

using Answerer = std::function<std::optional<QString>(Kind, const QString& title)>;
// Installs the answerer and returns the previous one; an empty answerer restores the dialogs.
Answerer SetAnswerer(Answerer answerer);

}  // namespace HexFileDialogs
