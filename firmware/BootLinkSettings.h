#pragma once
// The settings of the bootloader link that the firmware window sets at every load, beside
// those BootComm (port handle, packet sizes, retries, error file) and HexFileAccess (data-file
// names, layout) hold themselves. SetAtLoad sets all of them at once.
#include <QString>

#include <cstdint>

namespace BootLinkSettings {

// The device's memories as one address is one byte.
struct MemoryMap {
  int32_t ProgramMemoryStart = 0x800;
  int32_t ProgramMemoryEnd = 0xBFFF;
  int32_t EepromStart = 0;
  int32_t EepromEnd = 0x3FF;
  int32_t ConfigStart = 0x300000;
  int32_t ConfigEnd = 0x30000F;
  int32_t UserIdStart = 0x200000;
  int32_t UserIdEnd = 0x20000F;
};

inline QString BootPortName;         // "COM" and the main window's port number
inline int32_t BootBitRate = 0;      // the main link's baud rate in bits per second
inline int32_t BootReadTimeout = 1000;
inline uint8_t WriteBlockSize = 8;
inline uint8_t BootBytesPerAddress = 1;
inline QString ProcessorName;
inline MemoryMap DeviceMemoryMap;
inline QString LastImportPath;
inline QString LastExportPath;
// The folder of the firmware images: "Firmware" beside the program.
inline QString FirmwareFolder;

// Sets every setting of the link for a window opening on the main window's port commPort,
// whose Modbus master holds the baud code mbaxpBaudCode.
void SetAtLoad(int16_t commPort, int16_t mbaxpBaudCode);

}  // namespace BootLinkSettings
