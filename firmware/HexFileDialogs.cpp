#include "firmware/HexFileDialogs.h"

#include <QFileDialog>

namespace HexFileDialogs {
namespace {

Answerer& Current() {
  static Answerer answerer;
  return answerer;
}

std::optional<QString> Ask(QWidget* parent, Kind kind, const QString& title) {
  if (Current()) return Current()(kind, title);
  QFileDialog dialog(parent, title);
  dialog.setNameFilter(Filter());
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (kind == Kind::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().first();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

}  // namespace

// File names are case-sensitive here: the HEX filter takes either case.
QString Filter() {
  return QStringLiteral("INHEX32 Files (*.HEX *.hex);;All Files (*)");
}

std::optional<QString> GetOpenFileName(QWidget* parent) {
  return Ask(parent, Kind::Open, QStringLiteral("Open HEX File"));
}

std::optional<QString> GetSaveFileName(QWidget* parent) {
  return Ask(parent, Kind::Save, QStringLiteral("Save HEX File"));
}

Answerer SetAnswerer(Answerer answerer) {
  Answerer previous = Current();
  Current() = std::move(answerer);
  return previous;
}

}  // namespace HexFileDialogs
