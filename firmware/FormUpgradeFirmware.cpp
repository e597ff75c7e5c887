/*
 * Builds the fixed-size firmware dialog and runs its bootloader work on the GUI thread. Each
 * handler wraps its work in an Operation guard, calls BootComm, HexFileAccess and BootModeEntry
 * directly, and reports through numbered status panels. BootComm pumps events and reports progress
 * through the UiHooks, which the constructor sets and the destructor clears; this is how Abort
 * clicks and close requests arrive mid-operation. A close asked for while running_ is nonzero is
 * deferred through closePending_ and completed by the last Operation's destructor. The unloaded_
 * flag keeps the unload work to a single run.
 */
#include "firmware/FormUpgradeFirmware.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

#include "firmware/BootComm.h"
#include "firmware/BootLinkSettings.h"
#include "firmware/BootModeEntry.h"
#include "firmware/DataFileViewer.h"
#include "firmware/FirmwareHost.h"
#include "firmware/HexFileAccess.h"
#include "firmware/HexFileDialogs.h"
#include "firmware/McpDataFile.h"
#include "model/Global.h"
#include "platform/LayoutFonts.h"
#include "platform/PicBoot.h"
#include "platform/Twips.h"

using FirmwareRules::Moment;

namespace {

// This width and the coordinates passed to Twips::Place are in twips; the Twips helpers convert
// them to pixels.
constexpr int kClientWidth = 6300;
// The laid-out outer heights include the caption and borders.
constexpr int kCaptionAndBorders = 405;
// SetHeight places the status bar with this height against the client area's bottom edge.
constexpr int kStatusBarHeight = 495;
constexpr int kToolButtonHeight = 375;

QPixmap IconPicture() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(QColor(30, 30, 30));
  p.drawRect(7, 5, 18, 22);  // a chip with its pins
  p.setPen(QPen(QColor(200, 200, 200), 2));
  // The loop runs for y = 8, 12, 16, 20 and 24, drawing five pins on each side of the chip.
  for (int y = 8; y <= 24; y += 4) {
    p.drawLine(3, y, 7, y);
    p.drawLine(25, y, 29, y);
  }
  p.setPen(QPen(QColor(120, 230, 120), 2));
  p.drawLine(11, 16, 16, 21);
  p.drawLine(16, 21, 22, 11);
  return picture;
}

QFont TitleFont() { return LayoutFonts::Named(QStringLiteral("Arial"), 15.75, true); }

// The HEX file a dialog starts from: the last one of its own kind, else the last of the other.
QString LastHexPath(const QString& sameKind, const QString& otherKind) {
  // Example: with no earlier import but an earlier export, the open dialog starts from the
  // export's path.
  return sameKind.isEmpty() ? otherKind : sameKind;
}

QString DataFilesError() {
  return QStringLiteral("Cannot write the data files in ") + McpDataFile::Folder() +
         QStringLiteral("...");
}

}  // namespace

// One handler's operation: while any runs, the other device, HEX and data-file buttons start
// nothing. A close asked for meanwhile is carried out when the last one ends.
class FormUpgradeFirmware::Operation {
 public:
  // The count goes up on entry and back down on exit, so running_ is nonzero for the whole handler
  // body, early returns included.
  explicit Operation(FormUpgradeFirmware& form) : form_(form) { ++form_.running_; }
  ~Operation() {
    // The deferred close runs only once the count is back at 0, so Unload's own running_ check
    // passes and the dialog closes outside any BootComm loop.
    if (--form_.running_ == 0 && form_.closePending_) form_.Unload();
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  FormUpgradeFirmware& form_;
};

FormUpgradeFirmware::FormUpgradeFirmware(FirmwareHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      host_(host) {
  setObjectName(QStringLiteral("FormUpgradeFirmware"));
  setWindowTitle(QStringLiteral("Upgrade Firmware"));
  setModal(true);
  CreateControls();
  // These hooks capture this, which is why the destructor resets them. PumpEvents is what lets
  // clicks such as Abort reach the dialog while a device operation runs.
  BootComm::UiHooks.PumpEvents = [] { QCoreApplication::processEvents(); };
  BootComm::UiHooks.SetStatus = [this](const QString& text) { SetStatus(1, text); };
  BootComm::UiHooks.UpdateProgressBar = [this](int32_t progress) { UpdateProgressBar(progress); };
  BootComm::UiHooks.SetProgressValue = [this](int32_t value) { ProgressBar1->setValue(value); };
  BootComm::UiHooks.ShowProgressBar = [this](bool shown) { ShowProgressBar(shown); };
  // Must come after CreateControls, because it sizes, fills and enables the widgets created there.
  Form_Load();
}

FormUpgradeFirmware::~FormUpgradeFirmware() {
  // Skipped when Unload already ran, so the bootloader is not disconnected and the main status bar
  // is not restored a second time.
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  // With default hooks, BootComm calls made after the form is gone reach no destroyed widget.
  BootComm::UiHooks = BootComm::Hooks();
}

void FormUpgradeFirmware::CreateControls() {
  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setPixmap(IconPicture());
  picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Twips::Place(picIcon, 600, 75, 480, 480);
  // A label sends no clicked signal, so eventFilter turns a press on the icon into picIcon_Click.
  picIcon->installEventFilter(this);

  lblTitle = new QLabel(QStringLiteral("Dravix"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setFont(TitleFont());
  lblTitle->setAlignment(Qt::AlignCenter);
  QPalette blue = lblTitle->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  lblTitle->setPalette(blue);
  Twips::Place(lblTitle, 1200, 120, 2325, 480);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  Twips::Place(ProgressBar1, 1440, 600, 3375, 255);

  auto button = [](QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off, so no button becomes the dialog's default just by getting focus.
    b->setAutoDefault(false);
    return b;
  };
  CommandUpgradeFirmware = button(this, "CommandUpgradeFirmware", "Upgrade Firmware");
  CommandUpgradeFirmware->setToolTip(QStringLiteral("Upgrade Dravix Firmware"));
  Twips::Place(CommandUpgradeFirmware, 1440, 960, 1575, 495);
  CommandClose = button(this, "CommandClose", "Close");
  Twips::Place(CommandClose, 3240, 960, 1575, 495);

  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Twips::Place(Frame1, 1440, 1920, 3375, 3975);
  struct Tool {
    QPushButton** member;
    const char* name;
    const char* caption;
    int left, top, width;
  };
  // Positions are relative to Frame1, the parent of these buttons, and every button uses
  // kToolButtonHeight.
  const Tool tools[] = {
      {&CommandEnterBootMode, "CommandEnterBootMode", "Place DX in Boot Mode", 120, 240, 3135},
      {&CommandConnect, "CommandConnect", "Connect", 120, 720, 1455},
      {&CommandDisconnect, "CommandDisconnect", "Disconnect", 1800, 720, 1455},
      {&CommandRead, "CommandRead", "Read Device", 120, 1320, 1455},
      {&CommandOpenHexFile, "CommandOpenHexFile", "Open Hex File", 1800, 1320, 1455},
      {&CommandErase, "CommandErase", "Erase Device", 120, 1800, 1455},
      {&CommandSaveHexFile, "CommandSaveHexFile", "Save Hex File", 1800, 1800, 1455},
      {&CommandWrite, "CommandWrite", "Write Device", 120, 2280, 1455},
      {&CommandEraseFiles, "CommandEraseFiles", "Erase Files", 1800, 2280, 1455},
      {&CommandRunApp, "CommandRunApp", "Run App", 120, 2760, 1455},
      {&CommandViewDataFiles, "CommandViewDataFiles", "View Files", 1800, 2760, 1455},
      {&CommandAbort, "CommandAbort", "Abort", 960, 3360, 1455},
  };
  for (const Tool& t : tools) {
    *t.member = button(Frame1, t.name, t.caption);
    Twips::Place(*t.member, t.left, t.top, t.width, kToolButtonHeight);
  }

  StatusBar1 = new QWidget(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(StatusBar1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  static const char* kTitles[] = {"Status", "Bootloader Firmware Version", "Processor", "Com Port",
                                  "Baud Rate"};
  // Widths are in twips. The zero-width panel gets stretch 1 and takes the remaining space, while
  // the others are fixed. Both arrays are indexed for every entry of panels_, so they must be at
  // least as long.
  static const int kWidths[] = {0, 700, 1300, 800, 800};  // panel 1 takes what is left
  for (size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(QString::fromLatin1(kTitles[i]), StatusBar1);
    panel->setToolTip(QString::fromLatin1(kTitles[i]));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (kWidths[i] > 0) panel->setFixedWidth(Twips::ToPixelsX(kWidths[i]));
    layout->addWidget(panel, kWidths[i] > 0 ? 0 : 1);
    panels_[i] = panel;
  }

  // Each connection uses this as its context object, so it ends when the dialog is destroyed.
  connect(CommandUpgradeFirmware, &QPushButton::clicked, this, [this] { CommandUpgradeFirmware_Click(); });
  connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
  connect(CommandEnterBootMode, &QPushButton::clicked, this, [this] { CommandEnterBootMode_Click(); });
  connect(CommandConnect, &QPushButton::clicked, this, [this] { CommandConnect_Click(); });
  connect(CommandDisconnect, &QPushButton::clicked, this, [this] { CommandDisconnect_Click(); });
  connect(CommandRead, &QPushButton::clicked, this, [this] { CommandRead_Click(); });
  connect(CommandErase, &QPushButton::clicked, this, [this] { CommandErase_Click(); });
  connect(CommandWrite, &QPushButton::clicked, this, [this] { CommandWrite_Click(); });
  connect(CommandRunApp, &QPushButton::clicked, this, [this] { CommandRunApp_Click(); });
  connect(CommandAbort, &QPushButton::clicked, this, [this] { CommandAbort_Click(); });
  connect(CommandOpenHexFile, &QPushButton::clicked, this, [this] { CommandOpenHexFile_Click(); });
  connect(CommandSaveHexFile, &QPushButton::clicked, this, [this] { CommandSaveHexFile_Click(); });
  connect(CommandEraseFiles, &QPushButton::clicked, this, [this] { CommandEraseFiles_Click(); });
  connect(CommandViewDataFiles, &QPushButton::clicked, this, [this] { CommandViewDataFiles_Click(); });
}

// ---- Load, unload, geometry, panels -------------------------------------------------------

void FormUpgradeFirmware::Form_Load() {
  // The height goes first, because SetHeight also places the status bar that holds the panels.
  SetHeight(CompactHeight);
  ProgressBar1->setMaximum(ProgressMaximum);
  // The boot link is derived again at each load from the host's port and Mbaxp1's baud rate;
  // panels 4 and 5 then show the result.
  BootLinkSettings::SetAtLoad(host_.CommPort(), host_.Mbaxp1().BaudRate());
  SetStatus(4, BootLinkSettings::BootPortName);
  SetStatus(5, QString::number(BootLinkSettings::BootBitRate));
  // Form_Unload undoes this.
  host_.SetStatusBarSimple(true);
  SetButtons(Moment::Loaded);
  ProgressBar1->setVisible(false);
}

void FormUpgradeFirmware::Form_Unload() {
  DisconnectBootloader();
  host_.SetStatusBarSimple(false);
}

void FormUpgradeFirmware::Unload() {
  if (unloaded_) return;
  if (running_ > 0) {
    // As "Abort" does: the running operation ends at its next pass, then the window goes.
    BootComm::ContinueFlag = 0;
    // The Operation destructor sees this flag and calls Unload again once running_ falls to 0.
    closePending_ = true;
    return;
  }
  unloaded_ = true;
  Form_Unload();
  // done(Rejected) hides the dialog and ends its modal run. It is called directly because reject()
  // is overridden to come back here.
  QDialog::done(QDialog::Rejected);
}

// The close box and Escape come through here, so they also wait for a running operation to end.
void FormUpgradeFirmware::reject() { Unload(); }

void FormUpgradeFirmware::SetHeight(int twips) {
  heightTwips_ = twips;
  // Example: a height of 2400 twips gives a client height of 1995 and puts the status bar's top at
  // 1500.
  const int client = twips - kCaptionAndBorders;
  Twips::SetClientSize(this, kClientWidth, client);
  Twips::Place(StatusBar1, 0, client - kStatusBarHeight, kClientWidth, kStatusBarHeight);
  StatusBar1->raise();  // in the compact form the frame lies under it
}

QString FormUpgradeFirmware::StatusPanelText(int panel) const {
  // Panels are numbered from 1, and at() throws for any number outside panels_.
  return panels_.at(static_cast<size_t>(panel - 1))->text();
}

// The bootloader and Modbus calls that follow a change block this thread without running the
// event queue, for seconds when the device is silent: a change is painted at once, since a
// scheduled update would only show once they return.
void FormUpgradeFirmware::SetStatus(int panel, const QString& text) {
  QLabel* label = panels_.at(static_cast<size_t>(panel - 1));
  label->setText(text);
  label->repaint();
}

void FormUpgradeFirmware::SetButtons(Moment moment) {
  // The rules start from the current states, so a moment that names only some buttons leaves the
  // rest as they were.
  buttons_ = FirmwareRules::NextButtonStates(buttons_, moment);
  auto set = [](QPushButton* b, bool enabled) {
    const bool before = b->isEnabled();
    b->setEnabled(enabled);
    // Only buttons whose state changed are repainted, for the same reason SetStatus repaints at
    // once.
    if (b->isEnabled() != before) b->repaint();
  };
  for (QPushButton* b : {CommandRead, CommandErase, CommandWrite, CommandRunApp, CommandAbort})
    set(b, buttons_.DeviceTools);
  set(CommandEnterBootMode, buttons_.EnterBootMode);
  set(CommandUpgradeFirmware, buttons_.UpgradeAndClose);
  set(CommandClose, buttons_.UpgradeAndClose);
}

void FormUpgradeFirmware::ShowProgressBar(bool shown) {
  ProgressBar1->setVisible(shown);
  // A hidden bar is painted away by the window beneath it.
  if (shown) ProgressBar1->repaint();
  else repaint(ProgressBar1->geometry());
}

void FormUpgradeFirmware::SetBusyPointer(bool busy) {
  if (busy) setCursor(Qt::BusyCursor);
  else unsetCursor();
}

void FormUpgradeFirmware::UpdateProgressBar(int32_t Progress) {
  // Values above ProgressMaximum are dropped rather than clamped, so the bar keeps its last value.
  if (Progress <= ProgressMaximum) ProgressBar1->setValue(Progress);
}

bool FormUpgradeFirmware::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picIcon && event->type() == QEvent::MouseButtonPress) picIcon_Click();
  // The press is not consumed; the label still receives it.
  return QDialog::eventFilter(watched, event);
}

// ---- Handlers --------------------------------------------------------------------------

void FormUpgradeFirmware::picIcon_Click() {
  if (!host_.CtrlKey()) return;
  // Works only while Ctrl is held. Any height other than compact switches to compact, and compact
  // switches to expanded.
  SetHeight(heightTwips_ != CompactHeight ? CompactHeight : ExpandedHeight);
}

void FormUpgradeFirmware::CommandClose_Click() { Unload(); }

// Has no OperationRunning guard, because it must act while another handler runs and BootComm pumps
// events.
void FormUpgradeFirmware::CommandAbort_Click() { BootComm::ContinueFlag = 0; }

void FormUpgradeFirmware::CommandEnterBootMode_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  PlaceInBootMode();
}

void FormUpgradeFirmware::CommandConnect_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  SetButtons(ConnectBootloader() ? Moment::ConnectSucceeded : Moment::ConnectFailed);
}

void FormUpgradeFirmware::CommandDisconnect_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  Disconnect();
}

void FormUpgradeFirmware::Disconnect() {
  DisconnectBootloader();
  SetButtons(Moment::Disconnected);
}

void FormUpgradeFirmware::CommandRead_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  ReadDevice();
}

void FormUpgradeFirmware::CommandErase_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  EraseDevice();
}

void FormUpgradeFirmware::CommandWrite_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  WriteDevice();
}

void FormUpgradeFirmware::CommandRunApp_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  const QString question =
      QStringLiteral("Disabling the bootloader will lock out boot mode. Be sure to have re-entry\r\n"
                     "code within your firmware to use the bootloader in the future.\r\n\r\n"
                     "Do you want to continue?");
  // Nothing is written to the device unless the user answers yes.
  if (Global::ShowMessage(question, Global::MbYesNo, QStringLiteral("Disable Bootloader...")) !=
      Global::IdYes)
    return;
  // Stops when the run-mode marker was not accepted; SetRunMode has already shown the outcome.
  if (!SetRunMode()) return;
  if (Global::ShowMessage(QStringLiteral("Reset processor?"), Global::MbYesNo,
                          QStringLiteral("Reset processor...")) != Global::IdYes)
    return;
  // The reset is sent only after a second yes. Disconnect then closes the link and returns the
  // buttons to their disconnected states; answering no keeps the link connected.
  BootComm::ResetDevice();
  Disconnect();
}

void FormUpgradeFirmware::CommandOpenHexFile_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  // An empty name makes ImportHexFile ask for the file with the open dialog.
  ImportHexFile(QString());
}

void FormUpgradeFirmware::CommandSaveHexFile_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  ExportHexFile();
}

void FormUpgradeFirmware::CommandEraseFiles_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  EraseDataFiles();
}

void FormUpgradeFirmware::CommandViewDataFiles_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  ViewDataFiles();
}

// ---- Operations ------------------------------------------------------------------------

bool FormUpgradeFirmware::ConnectBootloader() {
  try {
    // An open handle is reused, and only a non-positive one is opened again. A negative handle
    // from OpenPIC means the port could not be opened.
    if (BootComm::BootPortHandle <= 0) {
      BootComm::BootPortHandle =
          PicBoot::OpenPIC(BootLinkSettings::BootPortName.toLocal8Bit().constData(),
                           BootLinkSettings::BootBitRate, BootLinkSettings::BootReadTimeout);
      if (BootComm::BootPortHandle < 0) {
        SetStatus(1, QStringLiteral("Failed to open port..."));
        return false;
      }
    }
    SetBusyPointer(true);
    SetStatus(1, QStringLiteral("Searching for device..."));
    SetStatus(2, BootComm::ReadBootVersion());
    SetBusyPointer(false);
    // An empty version means no bootloader answered, so the port is closed again.
    if (StatusPanelText(2).isEmpty()) {
      DisconnectBootloader();
      return false;
    }
    SetStatus(3, BootLinkSettings::ProcessorName);
    SetStatus(1, QStringLiteral("Device found..."));
    return true;
  } catch (const std::exception& e) {
    SetBusyPointer(false);
    // An exception from the bootloader calls is shown both in a message box and in panel 1; the
    // port is left as it was.
    const QString text = QStringLiteral("Core error:  ") + QString::fromLocal8Bit(e.what());
    Global::ShowMessage(text, Global::MbOk);
    SetStatus(1, text);
    return false;
  }
}

void FormUpgradeFirmware::DisconnectBootloader() {
  // Clearing ContinueFlag first lets any BootComm loop that checks it stop. The handle is then
  // closed and set to -1, so ConnectBootloader opens the port again next time.
  BootComm::ContinueFlag = 0;
  QCoreApplication::processEvents();
  if (BootComm::BootPortHandle > 0) {
    PicBoot::ClosePIC(BootComm::BootPortHandle);
    BootComm::BootPortHandle = -1;
  }
  SetStatus(1, QStringLiteral("Not connected..."));
  SetStatus(2, QStringLiteral(" "));
  SetStatus(3, QStringLiteral(" "));
}

bool FormUpgradeFirmware::PlaceInBootMode() {
  // Uses the form's own Mbaxp2 and sends its status text to panel 1.
  return BootModeEntry::PlaceInBootMode(Mbaxp2, host_,
                                        [this](const QString& text) { SetStatus(1, text); });
}

bool FormUpgradeFirmware::ImportHexFile(const QString& FileName) {
  // A given name must exist and becomes LastImportPath; otherwise the dialog supplies the name. A
  // cancelled dialog returns false and changes nothing.
  if (!FileName.isEmpty()) {
    if (!HexFileAccess::FileExists(FileName)) return false;
    BootLinkSettings::LastImportPath = FileName;
  } else {
    const auto chosen = HexFileDialogs::GetOpenFileName(
        this, LastHexPath(BootLinkSettings::LastImportPath, BootLinkSettings::LastExportPath));
    if (!chosen) return false;
    BootLinkSettings::LastImportPath = *chosen;
  }
  SetStatus(1, QStringLiteral("Importing HEX file..."));
  SetBusyPointer(true);
  // Repaints the dialog before the blocking import starts.
  repaint();
  const int16_t result = HexFileAccess::ImportHexLinear(BootLinkSettings::LastImportPath);
  SetBusyPointer(false);
  // HexWriteError means the data files could not be written, which has its own message; every
  // other result goes through ImportOutcomeText.
  SetStatus(1, result == HexFileAccess::HexWriteError ? DataFilesError()
                                                      : FirmwareRules::ImportOutcomeText(result));
  // True only for a positive result; the upgrade goes on only when this is true.
  return result > 0;
}

void FormUpgradeFirmware::ExportHexFile() {
  const auto chosen = HexFileDialogs::GetSaveFileName(
      this, LastHexPath(BootLinkSettings::LastExportPath, BootLinkSettings::LastImportPath));
  if (!chosen) return;
  BootLinkSettings::LastExportPath = *chosen;
  SetStatus(1, QStringLiteral("Exporting HEX file..."));
  SetBusyPointer(true);
  repaint();
  const bool written = HexFileAccess::ExportHexLinear(BootLinkSettings::LastExportPath);
  SetBusyPointer(false);
  // A file that could not be written must not read as exported.
  SetStatus(1, written ? QStringLiteral("HEX file exported...")
                       : QStringLiteral("Failed to export HEX file..."));
}

bool FormUpgradeFirmware::EraseDevice() {
  SetBusyPointer(true);
  // Only the program-memory range is erased.
  const int16_t result =
      BootComm::EraseDeviceRange(BootLinkSettings::DeviceMemoryMap.ProgramMemoryStart,
                                 BootLinkSettings::DeviceMemoryMap.ProgramMemoryEnd);
  SetBusyPointer(false);
  SetStatus(1, FirmwareRules::EraseOutcomeText(result));
  return result == BootComm::ResultDone;
}

bool FormUpgradeFirmware::WriteDevice() {
  SetBusyPointer(true);
  const int16_t result =
      BootComm::WriteDeviceRange(BootLinkSettings::WriteBlockSize,
                                 BootLinkSettings::BootBytesPerAddress, 2,
                                 HexFileAccess::ProgMemFileName);
  SetBusyPointer(false);
  SetStatus(1, result == BootComm::ResultFileError ? DataFilesError()
                                                   : FirmwareRules::WriteOutcomeText(result));
  // Verify errors open the error file in a viewer, and the message box appears only when no viewer
  // could be started.
  if (result == BootComm::ResultVerifyErrors && !ShowInViewer(BootComm::ErrorFileName)) {
    // The status panel keeps the outcome; the message says where the failed lines are.
    Global::ShowMessage(
        QStringLiteral("No text viewer could be started to show the lines that failed "
                       "verification. They are in:\r\n") +
            QDir::toNativeSeparators(McpDataFile::PathOf(BootComm::ErrorFileName)),
        Global::MbExclamation);
  }
  return result == BootComm::ResultDone;
}

void FormUpgradeFirmware::ReadDevice() {
  SetBusyPointer(true);
  // Reads the four ranges in ReadSteps order. Panel 1 is overwritten after each range, so it ends
  // with the last range's outcome. Only an abort stops the loop; after a failed range the
  // following ranges still run.
  for (const FirmwareRules::ReadStep& step :
       FirmwareRules::ReadSteps(BootLinkSettings::DeviceMemoryMap)) {
    const int16_t result = BootComm::ReadDeviceRange(step.First, step.Last,
                                                     BootLinkSettings::BootBytesPerAddress,
                                                     step.Command, step.DataFile);
    SetStatus(1, result == BootComm::ResultFileError ? DataFilesError()
                                                     : FirmwareRules::ReadOutcomeText(result));
    if (result == BootComm::ResultAborted) break;
  }
  SetBusyPointer(false);
}

bool FormUpgradeFirmware::SetRunMode() {
  // 1 is the only success value, the same one that RunModeOutcomeText treats as success.
  const int16_t result = BootComm::WriteRunModeMarker();
  SetStatus(1, FirmwareRules::RunModeOutcomeText(result));
  return result == 1;
}

void FormUpgradeFirmware::EraseDataFiles() {
  for (const QString& name : FirmwareRules::EraseFilesOrder()) {
    // Opening with Truncate empties each file. The first file that cannot be opened stops the loop
    // and leaves the later files as they were.
    QFile file(McpDataFile::PathOf(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      SetStatus(1, DataFilesError());
      return;
    }
  }
}

void FormUpgradeFirmware::ViewDataFiles() {
  for (const QString& name : FirmwareRules::ViewFilesOrder()) {
    // Stops at the first file for which no viewer could be started.
    if (!ShowInViewer(name)) {
      SetStatus(1, QStringLiteral("No text viewer could be started..."));
      return;
    }
  }
}

bool FormUpgradeFirmware::ShowInViewer(const QString& fileName) {
  // Goes through DataFileViewer, so an installed launcher takes the place of the real viewer.
  return DataFileViewer::Open(McpDataFile::PathOf(fileName));
}

// ---- The one-button upgrade --------------------------------------------------------------

void FormUpgradeFirmware::CommandUpgradeFirmware_Click() {
  if (OperationRunning()) return;
  Operation op(*this);
  // Upgrade and Close stay disabled throughout, but the close box still reaches Unload and is
  // deferred there.
  SetButtons(Moment::UpgradeRunning);
  RunUpgrade();
  SetButtons(Moment::UpgradeEnded);
}

void FormUpgradeFirmware::RunUpgrade() {
  // A close asked for while a step pumped the event queue ends the upgrade after that step.
  if (!ConnectBootloader()) {
    if (closePending_) return;
    // A failed connect is followed by placing the device in boot mode over Modbus and then one
    // more connect attempt.
    if (!PlaceInBootMode()) {
      Global::ShowMessage(QStringLiteral("Error connecting to bootloader.  Aborting upgrade!"),
                          Global::MbExclamation, Global::AppTitle());
      return;
    }
    ConnectBootloader();
    if (closePending_) return;
  }
  const QString version = BootComm::ReadBootVersion();
  // A negative id from a bootloader that reports V1.0 or V1.1 still goes on as id 1.
  const auto id = FirmwareRules::EffectiveBootloaderId(version, BootComm::ReadBootloaderId());
  if (!id) {
    Global::ShowMessage(QStringLiteral("Error reading bootloader ID. Aborting upgrade."),
                        Global::MbExclamation);
    return;
  }
  int16_t model = BootComm::ReadEepromByte(FirmwareRules::FirmwareModelAddress);
  // A blank model byte (255) or a visible checkout item makes the user choose the model.
  // Cancelling the picker, or asking to close while it was up, ends the upgrade.
  if (FirmwareRules::AskForModel(model, host_.CheckoutMenuVisible())) {
    const auto chosen = host_.SelectModel(FirmwareRules::DisabledModelOptions(*id), this);
    if (!chosen || closePending_) return;
    model = *chosen;
  }
  // An unknown id or model gives a stop message in place of a file name.
  const FirmwareRules::ImageChoice image = FirmwareRules::FirmwareTable(*id, model);
  if (image.FileName.isEmpty()) {
    Global::ShowMessage(image.StopMessage, Global::MbExclamation, QStringLiteral("Aborting Upgrade"));
    return;
  }
  if (!ImportHexFile(FirmwareRules::FirmwareImagePath(image.FileName))) return;
  // Erase, write and run mode run in that order, each only after the one before succeeded. The
  // reset is sent only after all three succeed.
  if (!EraseDevice() || !WriteDevice() || !SetRunMode()) return;
  BootComm::ResetDevice();
}
