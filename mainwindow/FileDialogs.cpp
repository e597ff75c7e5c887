/*
 * Routes the main window's file and printer questions either to an installed answerer or to the
 * real dialogs. A single process-wide Answerer, reached through Current(), is checked on every
 * call, so SetAnswerer takes effect from the next request onward.
 */
#include "mainwindow/FileDialogs.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace FileDialogs {
namespace {

// A function-local static, created on first use and shared by every caller.
Answerer& Current() {
  static Answerer answerer;
  return answerer;
}

std::optional<QString> Ask(QWidget* parent, Kind kind, const QString& lastFileName) {
  const QString start = StartFileName(lastFileName);
  // When set, the File function replaces the dialog and is handed the computed start name rather
  // than lastFileName itself.
  if (Current().File) return Current().File(kind, start);
  return FileDialog::Show(parent, kind, start, {QString(), Filter(), ParameterFileFilter(), true});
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
  // With no printer installed and no output file chosen yet, output goes to a PDF in the home
  // folder.
  if (QPrinterInfo::availablePrinters().isEmpty() && printer.outputFileName().isEmpty())
    printer.setOutputFileName(QDir::home().filePath(QStringLiteral("Dravix Parameters.pdf")));
  // The PDF default is set before this check, so an answerer sees it as well.
  if (Current().Printer) return Current().Printer(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // A reported copy count of 0 or less is returned as 1.
  return printer.copyCount() > 0 ? printer.copyCount() : 1;
}

Answerer SetAnswerer(Answerer answerer) {
  // The current answerer is copied out before it is overwritten, so the caller can restore it
  // later.
  Answerer previous = Current();
  Current() = std::move(answerer);
  return previous;
}

}  // namespace FileDialogs
