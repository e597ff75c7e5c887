// The menu items that only open a window.
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "checkout/FormCheckout.h"
#include "checkout/FormCheckoutTpx.h"
#include "mainwindow/FormAbout.h"
#include "mainwindow/FormCommStatus.h"
#include "mainwindow/FormDebug.h"
#include "mainwindow/FormNotes.h"
#include "mainwindow/FormPreferences.h"
#include "editor/FormParameters.h"
#include "mainwindow/MDIFormMain.h"
#include "platform/ChildWindow.h"

QMdiSubWindow* MDIFormMain::ShowChild(QPointer<QMdiSubWindow>& slot,
                                      QWidget* (MDIFormMain::*make)()) {
  // A frame closed and waiting to be deleted is gone already: a new one takes its place.
  if (!ChildWindow::Content(slot)) {
    QWidget* window = (this->*make)();
    if (!window) return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The windows are laid out in twips without layouts of their own: the frame is sized
    // around the client size the window gave itself, and a fixed-size window keeps it.
    const QSize client = window->size();
    const bool fixed = window->minimumSize() == window->maximumSize();
    slot = MdiArea->addSubWindow(window);
    slot->setAttribute(Qt::WA_DeleteOnClose);
    // A fixed-size window offers neither minimise nor maximise.
    if (fixed)
      slot->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The frame's margins (title bar and border) are known once it is shown.
    slot->show();
    QMargins margins = slot->contentsMargins();
    if (slot->layout()) margins += slot->layout()->contentsMargins();
    const QSize outer(client.width() + margins.left() + margins.right(),
                      client.height() + margins.top() + margins.bottom());
    if (fixed) slot->setFixedSize(outer);
    else slot->resize(outer);
    // When the window unloads itself, its frame goes with it.
    QMdiSubWindow* frame = slot;
    connect(window, &QObject::destroyed, frame, [frame] { frame->close(); });
  }
  slot->show();
  slot->raise();
  MdiArea->setActiveSubWindow(slot);
  return slot;
}

using ChildWindow::Content;

QWidget* MDIFormMain::ParametersWindow() const { return Content(parametersWindow_); }
QWidget* MDIFormMain::CommStatusWindow() const { return Content(commStatusWindow_); }
QWidget* MDIFormMain::NotesWindow() const { return Content(notesWindow_); }
QWidget* MDIFormMain::PreferencesWindow() const { return Content(preferencesWindow_); }
QWidget* MDIFormMain::DebugWindow() const { return Content(debugWindow_); }

QWidget* MDIFormMain::MakeCommStatus() { return new FormCommStatus(*this); }
QWidget* MDIFormMain::MakeNotes() { return new FormNotes(DX); }
QWidget* MDIFormMain::MakePreferences() { return new FormPreferences(DX); }
QWidget* MDIFormMain::MakeDebug() { return new FormDebug(DX); }

QWidget* MDIFormMain::MakeParameters() { return new FormParameters(DX); }

void MDIFormMain::NewModelDefined() {
  if (auto* window = qobject_cast<FormParameters*>(ParametersWindow())) window->NewModelDefined();
}

void MDIFormMain::mnuFileNotes_Click() { ShowChild(notesWindow_, &MDIFormMain::MakeNotes); }
void MDIFormMain::mnuOptionsComms_Click() { ShowFormCommunications(); }
void MDIFormMain::mnuOptionsPreferences_Click() {
  ShowChild(preferencesWindow_, &MDIFormMain::MakePreferences);
}
void MDIFormMain::mnuToolsCommStatus_Click() {
  ShowChild(commStatusWindow_, &MDIFormMain::MakeCommStatus);
}
void MDIFormMain::picComActivityContainer_DblClick() { mnuToolsCommStatus_Click(); }
void MDIFormMain::mnuToolsParams_Click() {
  ShowChild(parametersWindow_, &MDIFormMain::MakeParameters);
}
void MDIFormMain::mnuToolsDebug_Click() { ShowChild(debugWindow_, &MDIFormMain::MakeDebug); }

QWidget* MDIFormMain::MakeCheckout() { return new FormCheckout(DX); }
QWidget* MDIFormMain::MakeCheckoutTpx() { return new FormCheckoutTpx(DX); }

// The window of the loaded model's hardware: the second hardware's on model 4, else the
// base hardware's (also with no model loaded). The firmware window opens from
// MDIFormMainFirmware.cpp.
void MDIFormMain::mnuToolsCheckout_Click() {
  if (DX.Model() == 4) ShowChild(checkoutTpxWindow_, &MDIFormMain::MakeCheckoutTpx);
  else ShowChild(checkoutWindow_, &MDIFormMain::MakeCheckout);
}

void MDIFormMain::mnuHelpAbout_Click() {
  FormAbout about(DX, *Mbaxp1(), this);
  connect(&about, &FormAbout::IconClicked, this, [this] { mnuToolsCheckout->setVisible(true); });
  about.exec();
}
