/*
 * Sets the bootloader link's settings, those held in BootComm, HexFileAccess and BootLinkSettings
 * alike, to fixed values each time the firmware window loads. Only the port name and the bit rate
 * come from the main window.
 */
#include "firmware/BootLinkSettings.h"

#include <QCoreApplication>

#include "firmware/BootComm.h"
#include "firmware/HexFileAccess.h"
#include "link/MbaxpSupport.h"

namespace BootLinkSettings {

void SetAtLoad(int16_t commPort, int16_t mbaxpBaudCode) {
  HexFileAccess::ProgMemFileName = QStringLiteral("PROGMEM.MCP");
  HexFileAccess::EeDataFileName = QStringLiteral("EEDATA.MCP");
  HexFileAccess::UserIdFileName = QStringLiteral("USERID.MCP");
  HexFileAccess::ConfigFileName = QStringLiteral("CONFIG.MCP");
  BootComm::ErrorFileName = QStringLiteral("ERROR.MCP");
  BootReadTimeout = 1000;
  BootComm::BootMaxRetries = 3;
  // This resets the memory map to the defaults in MemoryMap.
  DeviceMemoryMap = MemoryMap();
  BootPortName = QStringLiteral("COM") + QString::number(commPort);
  // The bit rate comes from the baud code's text. A text that is not a number gives 0.
  BootBitRate = MbaxpSupport::BaudRateText(mbaxpBaudCode).toInt();
  BootBytesPerAddress = 1;
  BootComm::ReadPacketSize = 128;
  BootComm::EraseRowSize = 64;
  WriteBlockSize = 8;
  HexFileAccess::HexLayout = 1;
  ProcessorName = QStringLiteral("PIC18F2525");
  // The folder is taken from the program's own directory, not from the current working directory.
  FirmwareFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Firmware");
}

}  // namespace BootLinkSettings
