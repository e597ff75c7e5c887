#pragma once
// Texts of the Modbus master control's codes: result codes, baud, parity, stop and data bits.
#include <QString>

#include <cstdint>

namespace MbaxpSupport {

QString MbaxpErrorText(int16_t code);  // "" for a code without text
QString BaudRateText(int16_t code);
QString ParityText(int16_t code);
QString StopBitsText(int16_t code);
QString DataBitsText(int16_t code);

}  // namespace MbaxpSupport
