// Tools > "Upgrade Firmware...": the firmware window over the main window's narrow interface
// FirmwareHost, and the status bar's simple style that the window shows while it is open.
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include "firmware/FormUpgradeFirmware.h"
#include "mainwindow/FormSelectModel.h"
#include "mainwindow/MDIFormMain.h"
#include "mainwindow/MainWindowFirmwareHost.h"

namespace {

// Object name by which SetStatusBarSimple finds its blank panel on later calls and StatusBarSimple
// checks for it, so both must use this same name.
const QString kSimplePanel = QStringLiteral("StatusBarMainSimple");

}  // namespace

// Each accessor reads through the reference on every call, so the firmware window sees the main
// window's current port, address and link rather than values taken when the host was built.
int16_t MainWindowFirmwareHost::CommPort() const { return main_.CommPort; }
const Mbaxp& MainWindowFirmwareHost::Mbaxp1() const { return *main_.Mbaxp1(); }
int16_t MainWindowFirmwareHost::ModbusAddress() const { return main_.ModbusAddress; }
bool MainWindowFirmwareHost::CtrlKey() const { return main_.CtrlKey(); }
void MainWindowFirmwareHost::SetStatusBarSimple(bool simple) { main_.SetStatusBarSimple(simple); }
bool MainWindowFirmwareHost::CheckoutMenuVisible() const {
  // Qt's isVisible is also false while the main window itself is hidden, not only when the item
  // was hidden.
  return main_.mnuToolsCheckout->isVisible();
}

std::optional<int16_t> MainWindowFirmwareHost::SelectModel(
    const std::vector<int16_t>& disabledOptions, QWidget* parent) {
  FormSelectModel picker(main_.DX, parent);
  // Option 0 and indices past the end are skipped: with five options, {0, 3, 7} disables only
  // option 3.
  for (int16_t option : disabledOptions)
    if (option > 0 && option < static_cast<int16_t>(picker.OptionModel.size()))
      picker.OptionModel[static_cast<size_t>(option)]->setEnabled(false);
  picker.exec();
  // A cancelled picker yields no value, so a caller cannot mistake a cancel for a chosen model.
  if (picker.Cancel) return std::nullopt;
  return picker.Model;
}

void MDIFormMain::mnuToolsUpgradeFirmware_Click() {
  // The window takes the serial port for itself: never while the link holds it.
  if (mbaxp1_.PortOpen()) return;
  // The host holds a reference to this window, so it must not outlive this call; the modal exec
  // keeps the firmware window inside it.
  MainWindowFirmwareHost host(*this);
  FormUpgradeFirmware window(host, this);
  window.exec();
}

void MDIFormMain::SetStatusBarSimple(bool simple) {
  auto* blank = StatusBarMain_->findChild<QLabel*>(kSimplePanel);
  // The blank panel is made on first use and starts hidden; the lines below then set which side
  // shows.
  if (!blank) {
    blank = new QLabel(StatusBarMain_);
    blank->setObjectName(kSimplePanel);
    blank->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBarMain_->layout()->addWidget(blank);
    blank->hide();
  }
  blank->setText(QString());
  // The normal panels and the blank one are always set opposite, so exactly one side shows.
  for (QLabel* panel : panels_) panel->setVisible(!simple);
  blank->setVisible(simple);
}

bool MDIFormMain::StatusBarSimple() const {
  const auto* blank = StatusBarMain_->findChild<QLabel*>(kSimplePanel);
  // isHidden reports the chosen state even while the status bar itself is not on screen.
  return blank && !blank->isHidden();
}
