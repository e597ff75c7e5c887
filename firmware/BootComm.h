#pragma once
// The device operations of the firmware window on top of the serial-bootloader library
// (platform/PicBoot.h): range read into a data file, range write with read-back
// verification, range erase, and the single requests. Runs on the calling thread; the
// window attaches UiHooks so that its progress bar, status text and event loop follow the
// transfers. Without hooks everything runs headless.
#include <QString>

#include <cstdint>
#include <functional>

namespace BootComm {

// Results of the range operations (any other negative value is a library failure code,
// see PicBoot.h).
enum : int16_t {
  ResultDone = 1,
  ResultAborted = -100,       // ContinueFlag found at 0
  ResultVerifyErrors = -101,  // at least one line failed verification; see ERROR.MCP
  ResultFileError = -102,     // a data file could not be opened or created (nothing was
                              // sent), or the read's data file could not be written
  ResultBadDataFile = -103,   // the write's data file holds a line not in the data-file format;
                              // nothing was sent
  VerifyMismatch = -12,       // the library's verification result; never handed on
};

// Settings of the bootloader link; the firmware window sets them when it loads and its
// connect and disconnect steps set BootPortHandle. BootComm changes only ContinueFlag.
inline int32_t BootPortHandle = 0;
inline uint8_t ReadPacketSize = 128;
inline uint16_t BootMaxRetries = 3;
inline uint8_t EraseRowSize = 64;
inline QString ErrorFileName = QStringLiteral("ERROR.MCP");
inline uint8_t ContinueFlag = 1;  // the window's Abort sets 0; checked once per transfer

// What the range operations show, and the pump between transfers. Every member may be
// empty.
struct Hooks {
  std::function<void()> PumpEvents;                 // once per transfer (processEvents)
  std::function<void(const QString&)> SetStatus;    // first status-bar panel
  std::function<void(int32_t)> UpdateProgressBar;   // the window's UpdateProgressBar
  std::function<void(int32_t)> SetProgressValue;    // 0 at the start of a range operation
  std::function<void(bool)> ShowProgressBar;
};
inline Hooks UiHooks;

int16_t ReadDeviceRange(int32_t firstAddress, int32_t lastAddress, uint8_t bytesPerAddress,
                        uint8_t command, const QString& dataFileName);
int16_t WriteDeviceRange(uint8_t bytesPerBlock, uint8_t bytesPerAddress, uint8_t command,
                         const QString& dataFileName);
int16_t EraseDeviceRange(int32_t firstAddress, int32_t lastAddress);
QString ReadBootVersion();  // "V1.1", or empty when the bootloader did not answer
int16_t ReadBootloaderId();  // 0..255, or -1
int16_t ReadEepromByte(uint16_t address);  // 0..255, or -1
int16_t WriteRunModeMarker();  // the library's result: 1 = done
void ResetDevice();
QString FormatHex(int32_t value, int width);

}  // namespace BootComm
