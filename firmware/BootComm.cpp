/*
 * Runs the firmware window's device transfers over the PicBoot library on the calling thread. Each
 * range operation sets ContinueFlag to 1, then before every transfer pumps events through UiHooks
 * so that an Abort can set it to 0, and reports its status and progress through the hooks. A read
 * turns device bytes into data-file lines, a write parses every line before it sends anything and
 * verifies each line after writing it, and an erase walks the range row by row. The single
 * requests send short raw packets and read the answer from the same buffer.
 */
#include "BootComm.h"

#include <QFile>

#include <array>

#include "McpDataFile.h"
#include "platform/PicBoot.h"

namespace BootComm {
namespace {

using PicBoot::BootRecord;

// Each hook may be empty, so every wrapper checks it before calling.
void Pump() {
  if (UiHooks.PumpEvents) UiHooks.PumpEvents();
}
void Status(const QString& text) {
  if (UiHooks.SetStatus) UiHooks.SetStatus(text);
}
void Progress(int32_t value) {
  if (UiHooks.UpdateProgressBar) UiHooks.UpdateProgressBar(value);
}
void StartProgress() {
  if (UiHooks.SetProgressValue) UiHooks.SetProgressValue(0);
  if (UiHooks.ShowProgressBar) UiHooks.ShowProgressBar(true);
}
void EndProgress() {
  if (UiHooks.ShowProgressBar) UiHooks.ShowProgressBar(false);
}

// Every record carries the shared retry count, BootMaxRetries.
BootRecord Record(uint8_t command, uint8_t length, int32_t address, uint8_t bytesPerBlock,
                  uint8_t bytesPerAddress) {
  BootRecord r;
  r.Command = command;
  r.DataLength = length;
  r.Address = address;
  r.BytesPerBlock = bytesPerBlock;
  r.BytesPerAddress = bytesPerAddress;
  r.MaxRetries = BootMaxRetries;
  return r;
}

// A raw request whose answer comes back in the same buffer.
struct RawPacket {
  // The library writes its answer over the request, so the answer's bytes are read from Buffer
  // after Send.
  std::array<uint8_t, 255> Buffer{};
  int16_t Send(std::initializer_list<uint8_t> bytes, uint16_t receiveLimit, uint16_t retries) {
    std::copy(bytes.begin(), bytes.end(), Buffer.begin());
    return PicBoot::SendGetPacket(BootPortHandle, Buffer.data(), uint16_t(bytes.size()),
                                  receiveLimit, retries);
  }
};

}  // namespace

int16_t ReadDeviceRange(int32_t firstAddress, int32_t lastAddress, uint8_t bytesPerAddress,
                        uint8_t command, const QString& dataFileName) {
  StartProgress();
  if (bytesPerAddress == 0) return PicBoot::PicBootBadArgument;  // addresses would divide by 0
  QFile file(McpDataFile::PathOf(dataFileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ResultFileError;
  // Positions are counted in bytes, and the device address is the byte position divided by
  // bytesPerAddress. For example, with 2 bytes per address, byte 0x1000 is address 0x800.
  const int64_t last = int64_t(lastAddress) * bytesPerAddress;
  int64_t current = int64_t(firstAddress) * bytesPerAddress;
  ContinueFlag = 1;
  std::array<uint8_t, 256> data{};
  std::array<uint8_t, McpDataFile::BytesPerLine> line{};
  uint32_t lineAddress = 0;
  bool lineBegun = false;  // a range starting inside a line gives no line for its first bytes
  while (current <= last) {
    Pump();
    if (ContinueFlag == 0) return ResultAborted;
    const int64_t left = last - current + 1;
    // Each request asks for what is left, up to ReadPacketSize bytes: with 128 and 300 bytes left,
    // the requests ask for 128, 128 and then 44.
    const auto length = uint8_t(left <= ReadPacketSize ? left : ReadPacketSize);
    BootRecord record = Record(command, length, int32_t(current / bytesPerAddress),
                               bytesPerAddress, bytesPerAddress);
    const int16_t result = PicBoot::ReadPIC(BootPortHandle, record, data.data());
    if (result < 0) return result;
    // The loop advances by the byte count the library returns, not by the count asked for. A line
    // is written only once its last byte arrives and only if its first byte lay inside the range.
    for (int i = 0; i < result; ++i) {
      if (current % McpDataFile::BytesPerLine == 0) {
        lineAddress = uint32_t(current);
        lineBegun = true;
      }
      line[current % McpDataFile::BytesPerLine] = data[i];
      ++current;
      if (current % McpDataFile::BytesPerLine == 0 && lineBegun) {
        file.write(McpDataFile::FormatLine(lineAddress, line.data(), false));
        file.write("\r\n");
      }
    }
    Status(QStringLiteral("Reading: ") + QString::number(current));
    Progress(record.Address);
  }
  // A full disk must not pass for a complete read: the data file would lack lines.
  if (!file.flush() || file.error() != QFileDevice::NoError) return ResultFileError;
  file.close();
  EndProgress();
  return ResultDone;
}

int16_t WriteDeviceRange(uint8_t bytesPerBlock, uint8_t bytesPerAddress, uint8_t command,
                         const QString& dataFileName) {
  StartProgress();
  if (bytesPerAddress == 0) return PicBoot::PicBootBadArgument;
  QFile source(McpDataFile::PathOf(dataFileName));
  if (!source.open(QIODevice::ReadOnly)) return ResultFileError;
  const QList<QByteArray> lines = McpDataFile::SplitLines(source.readAll());
  if (source.error() != QFileDevice::NoError) return ResultFileError;
  source.close();
  // The whole file is checked before the first transfer: a hand-edited line must not leave
  // the device half written.
  std::vector<McpDataFile::Line> parsed(size_t(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (!McpDataFile::ParseLine(lines[i], parsed[size_t(i)])) return ResultBadDataFile;
  QFile errors(McpDataFile::PathOf(ErrorFileName));
  if (!errors.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ResultFileError;

  ContinueFlag = 1;
  int16_t result = ResultDone;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    Pump();
    if (ContinueFlag == 0) {
      // A verify mismatch that came before the abort keeps ResultVerifyErrors, so the caller still
      // learns that ERROR.MCP holds lines.
      if (result != ResultVerifyErrors) result = ResultAborted;
      break;
    }
    McpDataFile::Line& line = parsed[size_t(i)];
    // A line's address is a byte position, so it is divided into a device address just as in the
    // read.
    const auto address = int32_t(line.Address / bytesPerAddress);
    BootRecord record = Record(command, McpDataFile::BytesPerLine, address, bytesPerBlock,
                               bytesPerAddress);
    const int16_t written = PicBoot::WritePIC(BootPortHandle, record, line.Bytes.data());
    if (written < 0) return written;
    // The verify request reuses the record with the command one below the write command.
    record.Command = uint8_t(command - 1);
    const int16_t verified = PicBoot::VerifyPIC(BootPortHandle, record, line.Bytes.data());
    // A mismatch copies the line's raw text into the error file and the write goes on. Any other
    // failure ends the whole write at once.
    if (verified == VerifyMismatch) {
      errors.write(lines[i]);
      errors.write("\r\n");
      errors.flush();
      result = ResultVerifyErrors;
    } else if (verified < 0) {
      return verified;
    }
    Status(QStringLiteral("Writing: ") + QString::number(record.Address));
    Progress(record.Address);
  }
  errors.close();
  EndProgress();
  return result;
}

int16_t EraseDeviceRange(int32_t firstAddress, int32_t lastAddress) {
  StartProgress();
  // A row size of 0 would send the same row for ever.
  if (EraseRowSize == 0) return PicBoot::PicBootBadArgument;
  ContinueFlag = 1;
  // The position is held in 64 bits, so adding EraseRowSize past a lastAddress near the int32
  // maximum cannot wrap. From 0x800 to 0xBFFF with rows of 64, the loop sends 736 packets.
  int64_t current = firstAddress;
  while (current <= lastAddress) {
    Pump();
    if (ContinueFlag == 0) return ResultAborted;
    const auto a = uint32_t(current);
    RawPacket packet;
    const int16_t result =
        packet.Send({3, 1, uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16)}, 255, 5);
    if (result < 0) return result;
    current += EraseRowSize;
    Status(QStringLiteral("Erasing: ") + QString::number(current));
    Progress(int32_t(current));
  }
  EndProgress();
  return ResultDone;
}

QString ReadBootVersion() {
  RawPacket packet;
  if (packet.Send({0, 2}, 10, 3) <= 0) return QString();
  // The fourth answer byte is shown before the dot and the third after it.
  return QStringLiteral("V%1.%2").arg(packet.Buffer[3]).arg(packet.Buffer[2]);
}

int16_t ReadBootloaderId() {
  RawPacket packet;
  if (packet.Send({8}, 10, 3) <= 0) return -1;
  return packet.Buffer[2];
}

int16_t ReadEepromByte(uint16_t address) {
  uint8_t byte = 0;
  BootRecord record = Record(4, 1, address, 1, 1);
  if (PicBoot::ReadPIC(BootPortHandle, record, &byte) <= 0) return -1;
  return byte;
}

int16_t WriteRunModeMarker() {
  const uint8_t marker = 0;
  BootRecord record = Record(5, 1, 0x7FFF, 1, 1);
  return PicBoot::WritePIC(BootPortHandle, record, &marker);
}

void ResetDevice() {
  RawPacket packet;
  packet.Send({0, 0}, 10, 3);
}

QString FormatHex(int32_t value, int width) {
  // The uint32 cast makes a negative value print as eight hex digits, and rightJustified pads with
  // zeros but never cuts, so FormatHex(0x800, 6) gives "000800".
  return QString::number(uint32_t(value), 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

}  // namespace BootComm
