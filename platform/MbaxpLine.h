#pragma once
// Serial line settings of the Modbus master control: the control's codes turned into what
// the serial driver takes, the device path behind a port number, and the time limits of
// one transaction fitted to the line's speed.
#include <QString>

#include <chrono>
#include <cstdint>

namespace MbaxpLine {

// Result codes the control reports (their texts live with the main window's support module).
enum Code : int16_t {
  kOk = 0,
  kNoReply = 10,
  kCrcError = 11,
  kUnexpectedReply = 12,
  kWrongByteCount = 13,
  kWriteError = 14,
  kReadError = 15,
  kHandleError = 20,    // no open port to run a request on
  kReserved = 21,       // the request is busy: its run has not ended yet
  kIndexError = 22,     // request id, slave, register or count out of range
  kNotInitialized = 23, // the request was never defined
  kBadBaudRate = 42,
  kBadParity = 43,
  kBadStopBits = 44,
  kBadDataBits = 45,
  kCannotOpen = 47,
  kAlreadyOpen = 48,
};

// The slave's own processing time and the operating system's latency before its first byte.
constexpr std::chrono::microseconds kTurnaround{250000};

struct Settings {
  int16_t baudCode = 5;  // 9600
  int16_t parity = 0;    // 0 none, 1 odd, 2 even
  int16_t stopBits = 0;  // 0 one, 1 two
  int16_t dataBits = 1;  // 0 seven, 1 eight
  // Allowed to the slave before the first byte of its reply, on top of the request's time on
  // the wire.
  std::chrono::microseconds turnaround = kTurnaround;
};

// Bits per second of a baud code, 0 when the code names no rate the serial driver can set
// (14400 and 56000 have no POSIX speed constant; codes outside 0..11 name nothing).
int BaudForCode(int16_t code);

// 0 when the settings can be applied, else the code of the first setting refused.
int16_t Validate(const Settings& s);

// Start, data, parity and stop bits of one character.
int BitsPerChar(const Settings& s);

// Wait for the first byte of a reply: the request's own time on the wire, the silent gap
// that ends it, and the slave's turnaround.
std::chrono::microseconds ResponseTimeout(const Settings& s, int requestBytes);
// The turnaround a port opened now allows: $DRAVIX_MODBUS_TURNAROUND_MS when it holds a
// positive count of milliseconds, else kTurnaround.
std::chrono::microseconds TurnaroundForNewPort();
// Longest silence accepted between two bytes of one reply.
std::chrono::microseconds ByteTimeout(const Settings& s);
// Silence that marks the end of whatever the line carries (used to resynchronise).
std::chrono::microseconds QuietTime(const Settings& s);

// $DRAVIX_COM<n>, else settings "Ports"/"COM<n>", else /dev/ttyS<n-1>.
QString DevicePathForPort(int16_t port);

}  // namespace MbaxpLine
