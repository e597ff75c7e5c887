// File commands of the main window: New, Open, Close, Save, Save As, Print and Exit.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPrinter>

#include "mainwindow/FileDialogs.h"
#include "mainwindow/FormPrintOptions.h"
#include "mainwindow/FormSelectModel.h"
#include "mainwindow/MDIFormMain.h"
#include "mainwindow/PrintReport.h"
#include "model/Global.h"
#include "platform/ChildWindow.h"

namespace {
int32_t Ask(const QString& prompt, int32_t buttons) {
  return Global::ShowMessage(prompt, buttons, Global::AppTitle());
}
}  // namespace

bool MDIFormMain::KeptForWait(QAction* command, std::function<void()> work) {
  // Exit has been accepted: the program is ending, and no command may ask anything more.
  if (unloading_) return true;
  QueueWait& wait = DX.AssignmentWait();
  if (wait.Keep(command, work)) return true;
  if (!mbaxp1_.RequestBusy(ClassDravix::SingleWriteRequest)) {
    // A write that has just ended may still have its outcome queued: it is handled before
    // the command touches the parameter set its follow-up reads.
    SettleSingleWrite();
    return false;
  }
  // The single write in flight carries an edit the user has seen accepted, and its follow-up
  // reads the link settings from the parameter set it was written from. The command is kept
  // as inside an edit's wait, and this waits for the write as an edit does: the windows go
  // on, the commands asked meanwhile are kept behind this one, and it runs from the event
  // loop once the write's outcome has been handled.
  const QueueWait::Scope scope(wait);
  wait.Keep(command, std::move(work));
  const Hourglass hourglass;
  DX.WaitForSingleWrite();
  return true;
}

void MDIFormMain::mnuFileNew_Click() {
  if (KeptForWait(mnuFileNew, [this] { mnuFileNew_Click(); })) return;
  FormSelectModel picker(DX, this);
  picker.exec();
  if (!picker.Cancel) {
    CurrentFileName.clear();
    UpdateCaption();
    DX.InitParamsFromPresetsFile(picker.Model);
    DX.Scanlist().UpdateScanList(DX.HardwareParamCount());
  }
}

void MDIFormMain::mnuFileOpen_Click() {
  if (KeptForWait(mnuFileOpen, [this] { mnuFileOpen_Click(); })) return;
  if (DX.FileChangesNeedSaving()) {
    const int32_t answer = Ask(QStringLiteral("Save changes in file ") + CurrentFileName +
                                   QStringLiteral("?"),
                               Global::MbQuestionYesNoCancel);
    if (answer == Global::IdCancel) return;
    if (answer == Global::IdYes) mnuFileSave_Click(0);
  }
  if (Mbaxp1()->PortOpen()) {
    if (Ask(QStringLiteral("Opening a file when online will load\r\nthe Dravix with the new "
                           "settings.\r\n\r\nContinue?"),
            Global::MbExclamationYesNo) == Global::IdNo)
      return;
    if (DX.InRunMode())
      Ask(QStringLiteral("The Dravix must be in the stop mode before parameters can be written."),
          Global::MbExclamation);
  }
  const auto path = FileDialogs::GetOpenFileName(this, lastDialogFileName_);
  if (!path) return;
  lastDialogFileName_ = *path;
  ReportOpenResult(DX.OpenFile(*path), *path);
}

void MDIFormMain::OpenCommandLineFile() {
  // A file named on the command line that is missing or unreadable is reported like any
  // other failed open, before the parameter model is asked to read it.
  const QFileInfo info(CommandLineFile);
  if (!info.isFile() || !info.isReadable()) {
    Ask(QStringLiteral("Error opening file!"), Global::MbExclamation);
    return;
  }
  ReportOpenResult(DX.OpenFile(CommandLineFile), CommandLineFile);
}

void MDIFormMain::ReportOpenResult(int16_t result, const QString& path) {
  if (result == 1) Ask(QStringLiteral("Not all items were loaded from the file!"), Global::MbExclamation);
  if (result == 0 || result == 1) {
    CurrentFileName = path;
    UpdateCaption();
    return;
  }
  Ask(QStringLiteral("Error opening file!"), Global::MbExclamation);
}

void MDIFormMain::mnuFileClose_Click() {
  if (KeptForWait(mnuFileClose, [this] { mnuFileClose_Click(); })) return;
  if (DX.FileChangesNeedSaving() &&
      Ask(QStringLiteral("Save parameter changes to file?"), Global::MbQuestionYesNo) == Global::IdYes)
    mnuFileSave_Click(0);
  ChildWindow::Unload(ParametersWindow());
  DX.CloseFile();
  ToolbarButton(QStringLiteral("Parameters"))->setEnabled(false);
  mnuFileClose->setEnabled(false);
  SetStatusPanelText(2, QString());
  CurrentFileName.clear();
  UpdateCaption();
}

void MDIFormMain::mnuFileSave_Click(int Index) {
  if (KeptForWait(mnuFileSave[Index == 1 ? 1 : 0], [this, Index] { mnuFileSave_Click(Index); })) return;
  // With no parameter set there is nothing to save: no dialog, and no file that could not be
  // opened again.
  if (DX.ParamCount() == 0) {
    Ask(QStringLiteral("Error. File not saved!"), Global::MbExclamation);
    return;
  }
  const QString dialogFileName = lastDialogFileName_;
  if (Index == 1 || CurrentFileName.isEmpty()) {
    const auto path = FileDialogs::GetSaveFileName(this, lastDialogFileName_);
    if (!path) return;
    lastDialogFileName_ = *path;
    CurrentFileName = *path;
  }
  if (DX.SaveFile(CurrentFileName) != 0) {
    // The next dialog opens where the last good file was, not where saving failed (a
    // folder such as /proc, whose files can block the dialog for good).
    lastDialogFileName_ = dialogFileName;
    Ask(QStringLiteral("Error. File not saved!"), Global::MbExclamation);
    return;
  }
  Ask(QStringLiteral("File saved successfully."), Global::MbInformation);
  UpdateCaption();
}

void MDIFormMain::mnuFilePrint_Click() {
  FormPrintOptions options(this);
  options.exec();
  if (options.Cancel) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  const auto copies = FileDialogs::SetupPrinter(this, printer);
  if (!copies) return;
  const bool modifiedOnly = options.OptionPrint[1]->isChecked();
  const bool hideLinked = options.CheckHideLinked->isChecked();
  // Each copy is a document of its own; the printer must not multiply them again.
  printer.setCopyCount(1);
  const QString pdfName = printer.outputFileName();
  for (int copy = 1; copy <= *copies; ++copy) {
    if (!pdfName.isEmpty() && copy > 1) {
      // Copies that go to a PDF file each get a file of their own.
      const QFileInfo info(pdfName);
      printer.setOutputFileName(info.path() + '/' + info.completeBaseName() + '-' +
                                QString::number(copy) + '.' + info.suffix());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintReport(printer, modifiedOnly, hideLinked);
    QApplication::restoreOverrideCursor();
  }
}

void MDIFormMain::PrintReport(QPrinter& printer, bool ModifiedOnly, bool HideLinked) {
  Report::Print(printer, DX, ModifiedOnly, HideLinked, VersionText());
}

bool MDIFormMain::ConfirmGoOffline() {
  if (!DX.DXChangesNeedSaving()) return true;
  return Ask(QStringLiteral("Changes in the Dravix have not been saved!\r\n\r\nGo offline?"),
             Global::MbQuestionYesNo) == Global::IdYes;
}

bool MDIFormMain::ExitSteps() {
  if (Mbaxp1()->PortOpen() && !ConfirmGoOffline()) return false;
  GoOffline();
  mnuFileClose_Click();
  return true;
}

void MDIFormMain::mnuFileExit_Click() {
  if (KeptForWait(mnuFileExit, [this] { mnuFileExit_Click(); })) return;
  if (!ExitSteps()) return;
  unloading_ = true;
  close();
}
