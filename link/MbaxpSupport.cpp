/*
 * Turns the Modbus master's numeric codes into display text. Result codes use a searched table of
 * pairs, and the line settings use small fixed mappings. Each function is independent and keeps
 * nothing beyond its static tables.
 */
#include "link/MbaxpSupport.h"

#include <array>
#include <utility>

namespace MbaxpSupport {

QString MbaxpErrorText(int16_t code) {
  // The codes are sparse, with gaps such as 8, 9 and 16..19, so the pairs are searched rather than
  // indexed. The closing {-1, nullptr} entry is skipped by the null check, so -1 finds no text.
  static const std::array<std::pair<int16_t, const char*>, 31> kTexts{{
      {0, "No Error"},
      {1, "Illegal Function"},
      {2, "Illegal Data Address"},
      {3, "Slave Device Failure"},
      {4, "Acknowledge"},
      {5, "Slave Device Busy"},
      {6, "Negative Acknowledge"},
      {7, "Memory Parity Error"},
      {10, "Timeout"},
      {11, "CRC Error"},
      {12, "Not the expected response received"},
      {13, "Expected amount of bytes not received"},
      {14, "Write error"},
      {15, "Read Error"},
      {20, "Handle Error"},
      {21, "Reserved"},
      {22, "Index Error"},
      {23, "Data Not initialized"},
      {30, "WSA Startup error"},
      {31, "TCP/IP Conection failed"},
      {32, "Set IP Address error"},
      {40, "Set timeout error"},
      {41, "Set connection error"},
      {42, "Set baud rate error"},
      {43, "Set parity error"},
      {44, "Set stop bits error"},
      {45, "Set data bits error"},
      {46, "Set protocol mode error"},
      {47, "The com port could not be opened.  The port does not exist or is in use by another "
           "application."},
      {48, "Connection already open"},
      {-1, nullptr},
  }};
  // The first match wins. A code with no entry, e.g. 9, runs past the loop and gets an empty
  // QString.
  for (const auto& [known, text] : kTexts)
    if (text && known == code) return QString::fromLatin1(text);
  return QString();
}

QString BaudRateText(int16_t code) {
  // The position in the array is the code: code 5 gives "9600" and code 8 gives "38400".
  static const std::array<const char*, 11> kRates{
      "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"};
  // The bounds check keeps the index inside the 11 entries. Any other code, negative ones too,
  // falls through to "115200".
  if (code >= 0 && code < static_cast<int16_t>(kRates.size())) return QString::fromLatin1(kRates[code]);
  return QStringLiteral("115200");
}

// Only 0 and 1 are named; every other code, negatives included, reads as Even.
QString ParityText(int16_t code) {
  if (code == 0) return QStringLiteral("None");
  if (code == 1) return QStringLiteral("Odd");
  return QStringLiteral("Even");
}

// Any non-zero code, not just 1, reads as two stop bits.
QString StopBitsText(int16_t code) { return code == 0 ? QStringLiteral("1") : QStringLiteral("2"); }

// Likewise, any non-zero code shows 8 data bits.
QString DataBitsText(int16_t code) { return code == 0 ? QStringLiteral("7") : QStringLiteral("8"); }

}  // namespace MbaxpSupport
