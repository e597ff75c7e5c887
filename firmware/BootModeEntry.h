#pragma once
// Restarting a controller that runs its application into its serial bootloader: over the
// firmware window's own Modbus master (Mbaxp2) it works out the addressing offset, the model
// and, on the second hardware, the port the PC is on, then writes the boot-mode value to the
// initialize parameter (tag 3). Runs on the calling thread and does not pump messages.
#include <QString>

#include <cstdint>
#include <functional>

class FirmwareHost;
class Mbaxp;

namespace BootModeEntry {

constexpr int16_t BootModeRequest = 1;     // the only request Mbaxp2 ever runs
constexpr int32_t RequestInterval = 3000;  // milliseconds, in every definition
constexpr int32_t AddressProbeRegister = 138;
constexpr int16_t AddressProbeValue = 0x5555;
constexpr int32_t TagInitialize = 3;
constexpr int32_t TagModelCode = 4;
constexpr int32_t TagPortId = 144;

// 98 on the second hardware reached on its second port, 99 otherwise.
int16_t BootModeValue(int16_t model, int16_t portId);

// Takes Mbaxp1's serial settings and the main window's slave address from host at this call,
// shows its status text through setStatus, and closes Mbaxp2's port on every way out. True
// when the controller accepted the boot-mode value; every failure is shown first.
bool PlaceInBootMode(Mbaxp& Mbaxp2, const FirmwareHost& host,
                     const std::function<void(const QString&)>& setStatus);

// Shows "Error <code>. <text of the code>" titled Text in the platform's message box. A Code
// of 0 is first replaced by Mbaxp2's LastError.
void ShowMbaxpError(const Mbaxp& Mbaxp2, const QString& Text, int16_t& Code);

}  // namespace BootModeEntry
