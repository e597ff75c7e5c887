/*
 * Places the controller in boot mode through one Modbus master. Entry copies the main link's
 * serial settings into that master and opens its port. It then runs every read and the final write
 * through the single request slot BootModeRequest, and each one is defined, executed and waited on
 * before the next one redefines it. A probe register decides whether the later tag registers are
 * read one lower, and the model code decides whether the port id is read. BootModeValue turns the
 * model and port id into the value written to the initialize tag. Every failure goes through Fail,
 * which shows the error and closes the port; on success PlaceInBootMode closes it.
 */
#include "firmware/BootModeEntry.h"

#include <chrono>
#include <optional>
#include <thread>

#include "firmware/FirmwareHost.h"
#include "link/MbaxpSupport.h"
#include "model/Global.h"
#include "platform/Mbaxp.h"

namespace BootModeEntry {
namespace {

// The step's three failure titles: not defined, not sent, answered with an error.
struct StepTexts {
  const char* Define;
  const char* Execute;
  const char* Response;
};

// Waits for the run's outcome. The master ends every run within its own time-out; the wait
// only reads the flag again after a short sleep, so it leaves the processor to the master.
void WaitWhileBusy(const Mbaxp& mbaxp) {
  while (mbaxp.RequestBusy(BootModeRequest)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Entry {
 public:
  Entry(Mbaxp& mbaxp, const FirmwareHost& host) : mbaxp_(mbaxp), host_(host) {}

  bool Run() {
    const Mbaxp& source = host_.Mbaxp1();
    mbaxp_.SetBaudRate(source.BaudRate());
    mbaxp_.SetComPort(source.ComPort());
    mbaxp_.SetDataBits(source.DataBits());
    mbaxp_.SetParity(source.Parity());
    mbaxp_.SetStopBits(source.StopBits());
    mbaxp_.SetLinkOption(source.LinkOption());
    // The serial settings must all be set before OpenPort, so that the port opens with the main
    // link's parameters.
    if (!mbaxp_.OpenPort()) return Fail("Error opening port", 0);

    // The probe is read at its fixed register; only the registers read after it depend on its
    // answer.
    const auto probe = ReadRegister(AddressProbeRegister,
                                    {"Error setting up to read addressing mode",
                                     "Error sending read addressing mode command",
                                     "Addressing mode slave response error"});
    if (!probe) return false;
    // A probe equal to AddressProbeValue means each tag sits at its own register number, and any
    // other value shifts every tag down by one. With offset 1, the model is read from register 3,
    // the port id from 143, and the boot-mode write goes to register 2.
    const int32_t offset = *probe == AddressProbeValue ? 0 : 1;

    const auto model = ReadRegister(TagModelCode - offset,
                                    {"Error setting up to read model",
                                     "Error sending read model command",
                                     "Model slave response error"});
    if (!model) return false;
    // Stays 0 for every model except 4, so those models always get 99 from BootModeValue.
    int16_t portId = 0;
    if (*model == 4) {
      const auto port = ReadRegister(TagPortId - offset,
                                     {"Error setting up to read Port ID",
                                      "Error sending read Port ID command",
                                      "Port ID slave response error"});
      if (!port) return false;
      portId = *port;
    }

    // The value is stored in slot 0 of the request's buffer before the write request is defined
    // and executed.
    mbaxp_.SetRegisterValue(BootModeRequest, 0, BootModeValue(*model, portId));
    if (!mbaxp_.DefineWriteRequest(BootModeRequest, host_.ModbusAddress(), TagInitialize - offset,
                                   RequestInterval))
      return Fail("Error setting up to place DX in boot mode", 0);
    if (!mbaxp_.ExecuteRequest(BootModeRequest))
      return Fail("Error writing re-initialize parameter to DX", 0);
    // The run must finish before RequestResult is read. On success the port stays open, and
    // PlaceInBootMode closes it.
    WaitWhileBusy(mbaxp_);
    if (const int16_t result = mbaxp_.RequestResult(BootModeRequest); result != 0)
      return Fail("Re-initialize slave response error", result);
    return true;
  }

 private:
  // Runs one single-register read through the shared request slot and returns the first value. On
  // a failed step it returns nothing, after Fail has shown that step's own title and closed the
  // port.
  std::optional<int16_t> ReadRegister(int32_t reg, const StepTexts& texts) {
    if (!mbaxp_.DefineReadRequest(BootModeRequest, host_.ModbusAddress(), reg, 1,
                                  RequestInterval)) {
      Fail(texts.Define, 0);
      return std::nullopt;
    }
    if (!mbaxp_.ExecuteRequest(BootModeRequest)) {
      Fail(texts.Execute, 0);
      return std::nullopt;
    }
    WaitWhileBusy(mbaxp_);
    if (const int16_t result = mbaxp_.RequestResult(BootModeRequest); result != 0) {
      Fail(texts.Response, result);
      return std::nullopt;
    }
    return mbaxp_.RegisterValue(BootModeRequest, 0);
  }

  // A code of 0 means the master's own call failed, so ShowMbaxpError substitutes LastError.
  // Returning false lets callers write return Fail(...) in a single line.
  bool Fail(const char* title, int16_t code) {
    ShowMbaxpError(mbaxp_, QString::fromLatin1(title), code);
    mbaxp_.ClosePort();
    return false;
  }

  Mbaxp& mbaxp_;
  const FirmwareHost& host_;
};

}  // namespace

int16_t BootModeValue(int16_t model, int16_t portId) {
  // Example: model 4 with port id 1 gives 98. Model 4 with port id 0 gives 99, and so does model
  // 2, whose port id is never read and stays 0.
  return model == 4 && portId == 1 ? 98 : 99;
}

bool PlaceInBootMode(Mbaxp& Mbaxp2, const FirmwareHost& host,
                     const std::function<void(const QString&)>& setStatus) {
  if (setStatus) setStatus(QStringLiteral("Placing device in boot mode..."));
  // On every false, Run has already shown the error and closed the port.
  if (!Entry(Mbaxp2, host).Run()) return false;
  if (setStatus) setStatus(QStringLiteral("Device in boot mode..."));
  // Run leaves the port open after a success, so it is closed here.
  Mbaxp2.ClosePort();
  return true;
}

void ShowMbaxpError(const Mbaxp& Mbaxp2, const QString& Text, int16_t& Code) {
  // Code is a reference, so the caller sees the substituted value. Fail passes its own parameter,
  // so Fail's callers keep their value.
  if (Code == 0) Code = Mbaxp2.LastError();
  Global::ShowPlainMessage(QStringLiteral("Error ") + QString::number(Code) + QStringLiteral(". ") +
                               MbaxpSupport::MbaxpErrorText(Code),
                           Global::MbExclamation, Text);
}

}  // namespace BootModeEntry
