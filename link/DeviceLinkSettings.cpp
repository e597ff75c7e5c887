/*
 * Translates the controller's own baud and parity-and-stop codes into the Modbus master's line
 * codes; each function is a fixed lookup that keeps no state.
 */
#include "link/DeviceLinkSettings.h"

namespace DeviceLinkSettings {

int16_t MbaxpBaudRate(int16_t DXBaudRateCode) {
  // Codes 0..3 map one to one, and every other value, negative ones included, takes the default
  // branch.
  switch (DXBaudRateCode) {
    case 0: return 3;  // 2400
    case 1: return 4;  // 4800
    case 2: return 5;  // 9600
    case 3: return 7;  // 19200
    default: return 8;  // 38400
  }
}

int16_t MbaxpParity(int16_t DXParityStopCode) {
  if (DXParityStopCode == 2) return 2;  // even
  if (DXParityStopCode == 3) return 1;  // odd
  return 0;
}

int16_t MbaxpStopBits(int16_t DXStopBitsCode) {
  // Only code 1 (8N2) and codes outside 0..3 give 1; codes 0, 2 and 3 give 0.
  return (DXStopBitsCode == 0 || DXStopBitsCode == 2 || DXStopBitsCode == 3) ? 0 : 1;
}

}  // namespace DeviceLinkSettings
