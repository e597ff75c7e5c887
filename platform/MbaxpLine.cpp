/*
 * Maps the control's line codes to bit rates and rejects unusable ones, derives the transaction
 * time limits from bits per character and bit rate, and finds the device path for a port number.
 * CharTimes underlies all three time limits; ByteTimeout and QuietTime have fixed floors.
 */
#include "platform/MbaxpLine.h"

#include "platform/SettingsStore.h"

#include <cstdlib>

namespace MbaxpLine {

namespace {
// Between two bytes of one reply: USB serial adapters hand bytes over in batches up to their
// latency timer (16 ms by default) apart, and a loaded PC adds its own delays.
constexpr std::chrono::microseconds kMinByteGap{100000};
constexpr std::chrono::microseconds kMinQuiet{10000};

std::chrono::microseconds CharTimes(const Settings& s, double chars) {
  const int baud = BaudForCode(s.baudCode);
  // An invalid code falls back to 9600 bits/s, and the +1 rounds up after truncation. With the
  // default 8N1 at 9600, 3.5 chars = 35 bits = 3645.8 us, which gives 3646 us.
  const double us = chars * BitsPerChar(s) * 1e6 / (baud > 0 ? baud : 9600);
  return std::chrono::microseconds(static_cast<long long>(us) + 1);
}
}  // namespace

int BaudForCode(int16_t code) {
  static constexpr int kRates[] = {300, 600, 1200, 2400, 4800, 9600,
                                   0,   19200, 38400, 0,  57600, 115200};
  if (code < 0 || code > 11) return 0;
  return kRates[code];
}

int16_t Validate(const Settings& s) {
  if (BaudForCode(s.baudCode) == 0) return kBadBaudRate;
  if (s.parity < 0 || s.parity > 2) return kBadParity;
  if (s.stopBits < 0 || s.stopBits > 1) return kBadStopBits;
  if (s.dataBits < 0 || s.dataBits > 1) return kBadDataBits;
  return kOk;
}

int BitsPerChar(const Settings& s) {
  // With seven data bits, parity and two stop bits: 1 + 7 + 1 + 2 = 11.
  return 1 + (s.dataBits == 0 ? 7 : 8) + (s.parity != 0 ? 1 : 0) + (s.stopBits != 0 ? 2 : 1);
}

std::chrono::microseconds ResponseTimeout(const Settings& s, int requestBytes) {
  // For the 8-byte request at 9600 8N1, 12 chars take 12501 us, plus the default 250 ms
  // turnaround.
  return CharTimes(s, requestBytes + 4.0) + s.turnaround;
}

std::chrono::microseconds TurnaroundForNewPort() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("DRAVIX_MODBUS_TURNAROUND_MS", &ok);
  return ok && ms > 0 ? std::chrono::microseconds(std::chrono::milliseconds(ms)) : kTurnaround;
}

std::chrono::microseconds ByteTimeout(const Settings& s) {
  return std::max(kMinByteGap, CharTimes(s, 4.0));
}

std::chrono::microseconds QuietTime(const Settings& s) {
  // The 10 ms floor wins down to 4800 bits/s; 3.5 chars of 10 bits exceed it only at 2400 and
  // below.
  return std::max(kMinQuiet, CharTimes(s, 3.5));
}

QString DevicePathForPort(int16_t port) {
  const QByteArray envName = "DRAVIX_COM" + QByteArray::number(port);
  // A variable that is set but empty falls through to the stored setting.
  if (const char* env = std::getenv(envName.constData()); env && *env) {
    return QString::fromLocal8Bit(env);
  }
  const QString stored =
      SettingsStore::GetSetting(QStringLiteral("DravixRevB"), QStringLiteral("Ports"),
                                QStringLiteral("COM%1").arg(port), QString())
          .trimmed();
  if (!stored.isEmpty()) return stored;
  // Ports count from 1 and device numbers from 0, so COM1 becomes /dev/ttyS0.
  return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

}  // namespace MbaxpLine
