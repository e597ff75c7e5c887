/*
 * Sends the firmware window's HEX open and save requests either to an installed answerer or to the
 * platform file dialog. Both go through Ask, which works out the starting location from the HEX
 * file last used.
 */
#include "firmware/HexFileDialogs.h"

#include <QFileInfo>

namespace HexFileDialogs {
namespace {

Answerer& Current() {
  static Answerer answerer;
  return answerer;
}

std::optional<QString> Ask(QWidget* parent, Kind kind, const QString& title, const QString& lastPath) {
  QString start = FileDialog::StartFileName(lastPath);
  // When StartFileName hands lastPath back unchanged, the dialog opens in that file's folder
  // rather than on the file itself.
  if (start == lastPath && !start.isEmpty()) start = QFileInfo(start).absolutePath();
  if (Current()) return Current()(kind, title, start);
  return FileDialog::Show(parent, kind, start, {title, Filter(), QString(), false});
}

}  // namespace

// File names are case-sensitive here: the HEX filter takes either case.
QString Filter() {
  return QStringLiteral("INHEX32 Files (*.HEX *.hex);;All Files (*)");
}

std::optional<QString> GetOpenFileName(QWidget* parent, const QString& lastPath) {
  return Ask(parent, Kind::Open, QStringLiteral("Open HEX File"), lastPath);
}

std::optional<QString> GetSaveFileName(QWidget* parent, const QString& lastPath) {
  return Ask(parent, Kind::Save, QStringLiteral("Save HEX File"), lastPath);
}

Answerer SetAnswerer(Answerer answerer) {
  Answerer previous = Current();
  Current() = std::move(answerer);
  return previous;
}

}  // namespace HexFileDialogs
