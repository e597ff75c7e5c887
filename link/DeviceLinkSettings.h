#pragma once
// The Modbus master's line codes for the device's own link codes: what the link takes over
// when it follows a controller whose baud or parity was changed, and what the main window
// configures its master with at start-up.
#include <cstdint>

namespace DeviceLinkSettings {

// Baud code 0..4 (2400 .. 38400) to the master's baud code; codes above 4 give 38400.
int16_t MbaxpBaudRate(int16_t DXBaudRateCode);
// Parity-and-stop code 0..3 (8N1, 8N2, 8E1, 8O1) to the master's parity code (0 none,
// 1 odd, 2 even).
int16_t MbaxpParity(int16_t DXParityStopCode);
// The same code to the master's stop-bits code (0 one, 1 two).
int16_t MbaxpStopBits(int16_t DXStopBitsCode);

}  // namespace DeviceLinkSettings
