#pragma once
// The firmware window's rules that need no display: which status text an operation's result
// gives, the steps of the device read, the bootloader-id and firmware-model rules of the
// one-button upgrade with its image table, and the enabled states of the window's buttons.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "firmware/BootLinkSettings.h"

namespace FirmwareRules {

// Status texts of the operations' results.
QString EraseOutcomeText(int16_t result);
QString WriteOutcomeText(int16_t result);
QString ReadOutcomeText(int16_t result);
QString ImportOutcomeText(int16_t result);
QString RunModeOutcomeText(int16_t result);

// The device read: four range reads, each with 1 byte per address.
struct ReadStep {
  int32_t First = 0;
  int32_t Last = 0;
  uint8_t Command = 0;
  QString DataFile;
};
std::array<ReadStep, 4> ReadSteps(const BootLinkSettings::MemoryMap& map);

// The data files as "Erase Files" empties them and "View Files" shows them.
std::array<QString, 4> EraseFilesOrder();
std::array<QString, 4> ViewFilesOrder();

// EEPROM address of the firmware-model byte.
constexpr uint16_t FirmwareModelAddress = 0x3FE;
constexpr int16_t BlankFirmwareModel = 255;

// The bootloader id the upgrade goes on with: a bootloader "V1.0" or "V1.1" that did not
// answer the id request counts as id 1; nothing when the upgrade must stop.
std::optional<int16_t> EffectiveBootloaderId(const QString& version, int16_t id);
// Whether the upgrade asks for the model: a blank model byte, or the checkout item shown.
bool AskForModel(int16_t firmwareModel, bool checkoutMenuVisible);
// The picker's options that must not be chosen for a bootloader id.
std::vector<int16_t> DisabledModelOptions(int16_t bootloaderId);

// The image for a bootloader id and firmware model: its file name, or the message that
// stops the upgrade.
struct ImageChoice {
  QString FileName;
  QString StopMessage;
};
ImageChoice FirmwareTable(int16_t bootloaderId, int16_t firmwareModel);
QString FirmwareImagePath(const QString& fileName);

// Enabled states of the window's buttons at the moments that change them.
struct ButtonStates {
  bool DeviceTools = false;    // "Read Device", "Erase Device", "Write Device", "Run App", "Abort"
  bool EnterBootMode = true;   // "Place DX in Boot Mode"
  bool UpgradeAndClose = true; // "Upgrade Firmware", "Close"
  bool operator==(const ButtonStates&) const = default;
};
enum class Moment {
  Loaded,
  ConnectSucceeded,
  ConnectFailed,
  Disconnected,  // "Disconnect", and the end of "Run App" after the reset
  UpgradeRunning,
  UpgradeEnded,  // ended or stopped
};
ButtonStates NextButtonStates(const ButtonStates& current, Moment moment);

}  // namespace FirmwareRules
