#include "mainwindow/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace FileDialogs {
namespace {

Answerer& Current() {
  static Answerer answerer;
  return answerer;
}

std::optional<QString> Ask(QWidget* parent, Kind kind, const QString& lastFileName) {
  if (Current().File) return Current().File(kind, lastFileName);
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
  if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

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
