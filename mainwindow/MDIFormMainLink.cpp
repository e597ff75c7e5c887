// The link's request state machine: going online and offline, the addressing probe, the
// identification, polling in scan blocks, single writes and whole-table downloads. The main
// window has no timer: after the port opens, every step is started by the completion or
// failure of a request.
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>

#include <chrono>
#include <memory>
#include <thread>

#include "mainwindow/FormCommunications.h"
#include "mainwindow/FormProgressBar.h"
#include "mainwindow/FormReadWritePrompt.h"
#include "mainwindow/MDIFormMain.h"
#include "link/MbaxpSupport.h"
#include "link/OnlineLink.h"
#include "model/Global.h"
#include "platform/ChildWindow.h"

using namespace OnlineLink;

namespace {
constexpr int32_t kExclamation = Global::MbExclamation;
}  // namespace

void MDIFormMain::GoOnline(bool& ReadFlag) {
  if (!ReadFlag) {
    WriteFileOnConnect = false;
    int16_t option = FormReadWritePrompt::OptionCancel;
    {
      auto prompt = std::make_unique<FormReadWritePrompt>(DX, this);
      prompt->exec();
      option = prompt->OptionSelected;
    }
    if (option == FormReadWritePrompt::OptionWrite) WriteFileOnConnect = true;
    else if (option != FormReadWritePrompt::OptionRead) return;
  }
  if (!mbaxp1_.OpenPort()) {
    const int16_t code = mbaxp1_.LastError();
    Global::ShowPlainMessage(QStringLiteral("Error ") + QString::number(code) +
                                 QStringLiteral(". ") + MbaxpSupport::MbaxpErrorText(code),
                             kExclamation, Global::AppTitle());
    return;
  }
  mbaxp1_.DefineReadRequest(AddressProbeRequest, ModbusAddress, ClassDravix::AddressProbeRegister,
                            1, ProbeInterval);
  mbaxp1_.StartRequest(AddressProbeRequest);
  linkStartup_ = LinkStartup::Probing;
  SetLinkMenuState(true);
}

void MDIFormMain::SettleSingleWrite() {
  // The single write asked for last carries an edit the user has seen accepted. Closing the
  // port would drop it while it still waits for the wire. Its outcome is handled as soon as
  // the write has ended.
  if (mbaxp1_.RequestBusy(ClassDravix::SingleWriteRequest)) {
    const Hourglass hourglass;
    while (mbaxp1_.RequestBusy(ClassDravix::SingleWriteRequest))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QCoreApplication::sendPostedEvents(&mbaxp1_, QEvent::MetaCall);
}

void MDIFormMain::GoOffline() {
  // No poll may follow the write in flight onto the wire: closing the port would wait for its
  // reply too, a whole reply time-out when the controller is silent.
  StopScanning();
  if (mbaxp1_.PortOpen()) SettleSingleWrite();
  // The write's outcome may have made the link follow new settings and poll again.
  StopScanning();
  mbaxp1_.ClosePort();
  linkStartup_ = LinkStartup::Offline;
  // No outcome of a write in flight arrives once the port is closed, so nothing else would
  // end it: a download would keep its pending marks, progress window and hourglass, and a
  // single write would keep its tag from ever being polled again.
  if (DX.WriteAllPending()) {
    DX.SetWriteAllPending(false);
    UnloadProgressBar();
  }
  SetHourglass(false);
  DX.ClearAllWritePendingFlags();
  SetLinkMenuState(false);
  SetCommStatus(QStringLiteral("Offline"));
  AnimateCommActivity(false);
}

void MDIFormMain::StopScanning() {
  const int16_t n = DX.Scanlist().NumberOfReadScans();
  for (int16_t i = 0; i < n; ++i) mbaxp1_.StopRequest(int16_t(FirstScanRequest + i));
}

void MDIFormMain::StartScanning() {
  const int16_t n =
      DX.Scanlist().UpdateScanList(PolledParamCount(DX.HardwareParamCount(), DX.ParamCount()));
  for (int16_t i = 0; i < n; ++i) {
    const int16_t id = int16_t(FirstScanRequest + i);
    mbaxp1_.DefineReadRequest(id, ModbusAddress,
                              int32_t(DX.Scanlist().Item(i, 0)) - DX.AddressingMode(),
                              DX.Scanlist().Item(i, 1), ScanInterval);
    mbaxp1_.StartRequest(id);
  }
}

void MDIFormMain::WriteFirst() {
  DX.SetAllWritePendingFlags();
  if (DX.DoesDeviceSupportDownloadingOfInitializeParameter())
    DX.SetParamValue(ClassDravix::TagInitialize, DX.ParamValue(ClassDravix::TagInitialize) + 100);
  StopScanning();
  SetHourglass(true);
  ShowChild(progressWindow_, &MDIFormMain::MakeProgressBar);
  WriteNext();
}

void MDIFormMain::WriteNext() {
  const int16_t t = DX.NextWritePending();
  if (auto* progress = qobject_cast<FormProgressBar*>(ProgressWindow())) {
    progress->ProgressBar1->setValue(t);
    progress->Label1->setText(QStringLiteral("Tag: ") + QString::number(t));
  }
  mbaxp1_.SetRegisterValue(DownloadWriteRequest, 0, Global::UnsignedToWord(DX.ParamValue(t)));
  bool sent = mbaxp1_.DefineWriteRequest(DownloadWriteRequest, ModbusAddress,
                                         int32_t(t) - DX.AddressingMode(), WriteInterval);
  mbaxp1_.SetTag(QString::number(t));
  sent = sent && mbaxp1_.ExecuteRequest(DownloadWriteRequest);
  // A step the master refused never reports back; waiting for it would hang the download.
  if (!sent) AbortDownload(t);
}

void MDIFormMain::AbortDownload(int16_t tag) {
  DX.SetWriteAllPending(false);
  SetHourglass(false);
  DX.SetParamWritePending(tag, false);
  Global::ShowMessage(QStringLiteral("Error writing parameter ") + QString::number(tag) +
                          QStringLiteral(". Write aborted!"),
                      kExclamation, Global::AppTitle());
  DX.ClearAllWritePendingFlags();
  UnloadProgressBar();
  // Going offline inside the message box leaves nothing to poll.
  if (mbaxp1_.PortOpen()) StartScanning();
}

void MDIFormMain::Mbaxp1_RequestComplete(int16_t ID) {
  SetCommStatus(QStringLiteral(" Online"));
  AnimateCommActivity(true);
  ++ValidResponseCount;

  if (ID == AddressProbeRequest) {
    mbaxp1_.StopRequest(AddressProbeRequest);
    if (linkStartup_ != LinkStartup::Probing) return;
    linkStartup_ = LinkStartup::Identifying;
    DX.SetAddressingMode(AddressingModeFromProbe(mbaxp1_.RegisterValue(AddressProbeRequest, 0)));
    mbaxp1_.DefineReadRequest(IdentifyRequest, ModbusAddress,
                              int32_t(ClassDravix::TagModelCode) - DX.AddressingMode(),
                              IdentifyCount, ReadInterval(BaudRateCode));
    mbaxp1_.StartRequest(IdentifyRequest);
  } else if (ID == IdentifyRequest) {
    mbaxp1_.StopRequest(IdentifyRequest);
    // A second identification would start polling or the download a second time.
    if (linkStartup_ != LinkStartup::Identifying) return;
    linkStartup_ = LinkStartup::Identified;
    const int16_t deviceModel = mbaxp1_.RegisterValue(IdentifyRequest, 0);
    DX.SetFirmwareVersion(mbaxp1_.RegisterValue(
        IdentifyRequest, ClassDravix::TagFirmwareVersion - ClassDravix::TagModelCode));
    DX.SetHardwareParamCount(
        mbaxp1_.RegisterValue(IdentifyRequest, ParamCountWordIndex(deviceModel)));
    if (DX.Model() != 0) {
      if (DX.Model() != deviceModel) {
        Global::ShowMessage(ModelMismatchText(DX.ModelTableNames(DX.Model()),
                                              DX.ModelTableNames(deviceModel)),
                            kExclamation, QStringLiteral("Model Mismatch"));
        GoOffline();
        return;
      }
    } else {
      const int16_t result = DX.InitParamsFromPresetsFile(deviceModel);
      if (result != 0) {
        Global::ShowMessage(
            result == 1 ? QStringLiteral("The unit found is a model that this software does not "
                                         "recognize. A software upgrade may be necessary.")
                        : QStringLiteral("Error initializing unit from file presets.dx."),
            kExclamation, Global::AppTitle());
        GoOffline();
        return;
      }
    }
    if (WriteFileOnConnect) WriteFirst();
    else StartScanning();
  } else if (ID == DownloadWriteRequest) {
    DX.SetParamWritePending(TagFromText(mbaxp1_.Tag()), false);
    if (DX.NextWritePending() >= 1) {
      WriteNext();
    } else {
      DX.SetWriteAllPending(false);
      UnloadProgressBar();
      Global::ShowPlainMessage(QStringLiteral("Parameters written successfully!"), kExclamation,
                               Global::AppTitle());
      SetHourglass(false);
      StartScanning();
    }
  } else if (ID == ClassDravix::SingleWriteRequest) {
    const int16_t tag = TagFromText(mbaxp1_.Tag());
    DX.SetParamWritePending(tag, false);
    if (tag == ClassDravix::TagSave) {
      Global::ShowPlainMessage(QStringLiteral("Parameters saved successfully!"), kExclamation,
                               Global::AppTitle());
    } else if (const int16_t kind = FollowUpKind(DX, tag); kind >= 0) {
      ApplyDeviceCommSettings(kind);
    }
  } else if (ID >= FirstScanRequest) {
    const int16_t block = int16_t(ID - FirstScanRequest);
    const int16_t first = DX.Scanlist().Item(block, 0);
    const int16_t count = DX.Scanlist().Item(block, 1);
    for (int16_t t = first; t < first + count; ++t) {
      if (DX.ParamWritePending(t)) continue;
      const int16_t word = mbaxp1_.RegisterValue(ID, int16_t(t - first));
      DX.ParamUpdate(t, DX.ParamSigned(t) ? int32_t(word) : Global::WordToUnsigned(word));
    }
  }
}

void MDIFormMain::Mbaxp1_RequestError(int16_t ID, int16_t Code) {
  SetCommStatus(MbaxpSupport::MbaxpErrorText(Code));
  if (Code >= 1 && Code <= 7) ++ExceptionResponseCount;
  else if (Code == 10) ++NoResponseCount;
  else if (Code == 11) ++CrcErrorCount;

  if (ID == ClassDravix::SingleWriteRequest) {
    const int16_t tag = TagFromText(mbaxp1_.Tag());
    DX.SetParamWritePending(tag, false);
    Global::ShowPlainMessage(QStringLiteral("Error writing parameter ") + QString::number(tag),
                             kExclamation, Global::AppTitle());
  } else if (ID == DownloadWriteRequest) {
    AbortDownload(TagFromText(mbaxp1_.Tag()));
  }
}

QWidget* MDIFormMain::MakeProgressBar() { return new FormProgressBar(DX); }

QWidget* MDIFormMain::ProgressWindow() const { return ChildWindow::Content(progressWindow_); }

void MDIFormMain::UnloadProgressBar() { ChildWindow::Unload(ProgressWindow()); }

MDIFormMain::Hourglass::Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }

MDIFormMain::Hourglass::~Hourglass() { QApplication::restoreOverrideCursor(); }

void MDIFormMain::SetHourglass(bool on) {
  if (on == hourglass_) return;
  hourglass_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

QWidget* MDIFormMain::MakeCommunications() { return new FormCommunications(*this); }

QWidget* MDIFormMain::CommunicationsWindow() const {
  return ChildWindow::Content(communicationsWindow_);
}

void MDIFormMain::ShowFormCommunications() {
  ShowChild(communicationsWindow_, &MDIFormMain::MakeCommunications);
}
