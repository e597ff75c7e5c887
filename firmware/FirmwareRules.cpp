/*
 * Maps operation results, memory maps, bootloader data and window moments to status texts, step
 * lists, image choices and button states. Nothing here touches the device or any widget. Apart
 * from FirmwareImagePath, which reads the global firmware folder, each function depends only on
 * its arguments.
 */
#include "firmware/FirmwareRules.h"

#include "firmware/BootComm.h"
#include "firmware/HexFileAccess.h"

namespace FirmwareRules {
namespace {
const QString kAborted = QStringLiteral("Operation aborted...");
const QString kFinished = QStringLiteral("Finished operation...");
}  // namespace

QString EraseOutcomeText(int16_t result) {
  if (result == BootComm::ResultAborted) return kAborted;
  if (result == BootComm::ResultDone) return kFinished;
  // Every result other than aborted or done counts as a failure here, including any error code.
  return QStringLiteral("Failed to write device...");
}

QString WriteOutcomeText(int16_t result) {
  // Verify errors are checked first; every other result gets the same texts as an erase.
  if (result == BootComm::ResultVerifyErrors) return QStringLiteral("Verify error received...");
  return EraseOutcomeText(result);
}

QString ReadOutcomeText(int16_t result) {
  if (result == BootComm::ResultAborted) return kAborted;
  if (result == BootComm::ResultDone) return kFinished;
  return QStringLiteral("Failed to read device...");
}

QString ImportOutcomeText(int16_t result) {
  // This test comes before the sign test, so a not-padded result wins whatever its value. Other
  // positive results count as imported; zero and other negatives count as invalid.
  if (result == HexFileAccess::HexNotPadded) return QStringLiteral("HEX file not padded properly...");
  if (result > 0) return QStringLiteral("HEX file imported...");
  return QStringLiteral("Invalid HEX file...");
}

QString RunModeOutcomeText(int16_t result) {
  return result == 1 ? QStringLiteral("Run mode is set...")
                     : QStringLiteral("Failed to put in Run mode...");
}

std::array<ReadStep, 4> ReadSteps(const BootLinkSettings::MemoryMap& map) {
  // The EEPROM range is read with command 4 and the other three ranges with command 1. ReadDevice
  // reads and reports the ranges in this order.
  return {{{map.ProgramMemoryStart, map.ProgramMemoryEnd, 1, HexFileAccess::ProgMemFileName},
           {map.EepromStart, map.EepromEnd, 4, HexFileAccess::EeDataFileName},
           {map.ConfigStart, map.ConfigEnd, 1, HexFileAccess::ConfigFileName},
           {map.UserIdStart, map.UserIdEnd, 1, HexFileAccess::UserIdFileName}}};
}

std::array<QString, 4> EraseFilesOrder() {
  // Unlike ViewFilesOrder, the user-id file comes before the config file.
  return {HexFileAccess::ProgMemFileName, HexFileAccess::EeDataFileName,
          HexFileAccess::UserIdFileName, HexFileAccess::ConfigFileName};
}

std::array<QString, 4> ViewFilesOrder() {
  return {HexFileAccess::ProgMemFileName, HexFileAccess::EeDataFileName,
          HexFileAccess::ConfigFileName, HexFileAccess::UserIdFileName};
}

std::optional<int16_t> EffectiveBootloaderId(const QString& version, int16_t id) {
  // Any non-negative id is used as it stands. Example: id -1 with "V1.1" gives 1, id -1 with
  // "V2.0" gives nothing, and id 2 gives 2 whatever the version.
  if (id >= 0) return id;
  if (version == QLatin1String("V1.0") || version == QLatin1String("V1.1")) return 1;
  return std::nullopt;
}

bool AskForModel(int16_t firmwareModel, bool checkoutMenuVisible) {
  return firmwareModel == BlankFirmwareModel || checkoutMenuVisible;
}

std::vector<int16_t> DisabledModelOptions(int16_t bootloaderId) {
  // Bootloader 1 may not choose model 4; every other id may not choose models 1 to 3.
  if (bootloaderId == 1) return {4};
  return {1, 2, 3};
}

ImageChoice FirmwareTable(int16_t bootloaderId, int16_t firmwareModel) {
  // Example: id 1 with model 2 gives F70402.hex, and id 1 with model 0 or 255 gives the
  // unknown-model message. Ids 2 and 3 ignore the model, and every other id gives the
  // unknown-bootloader message.
  switch (bootloaderId) {
    case 1:
      if (firmwareModel >= 1 && firmwareModel <= 3)
        return {QStringLiteral("F7040%1.hex").arg(firmwareModel), QString()};
      return {QString(), QStringLiteral("Hardware contains unknown firmware model! Pellucor "
                                        "software needs upgrading.")};
    case 2:
      return {QStringLiteral("F70404.hex"), QString()};
    case 3:
      return {QStringLiteral("F70405.hex"), QString()};
    default:
      return {QString(), QStringLiteral("Hardware contains unknown bootloader ID! Pellucor "
                                        "software needs upgrading.")};
  }
}

QString FirmwareImagePath(const QString& fileName) {
  return BootLinkSettings::FirmwareFolder + QLatin1Char('/') + fileName;
}

ButtonStates NextButtonStates(const ButtonStates& current, Moment moment) {
  // Starting from a copy keeps every field that a moment does not name. ConnectFailed leaves all
  // of them unchanged.
  ButtonStates next = current;
  switch (moment) {
    case Moment::Loaded:
      // The defaults turn the device tools off and leave boot-mode entry, upgrade and close on.
      next = ButtonStates();
      break;
    case Moment::ConnectSucceeded:
      next.DeviceTools = true;
      next.EnterBootMode = false;
      break;
    case Moment::ConnectFailed:
      break;
    case Moment::Disconnected:
      next.DeviceTools = false;
      next.EnterBootMode = true;
      break;
    case Moment::UpgradeRunning:
      next.UpgradeAndClose = false;
      break;
    case Moment::UpgradeEnded:
      next.UpgradeAndClose = true;
      break;
  }
  return next;
}

}  // namespace FirmwareRules
