#include "HexFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <vector>

#include "HexDigits.h"
#include "McpDataFile.h"

namespace HexFileAccess {
namespace {

enum : uint8_t {
  RecordData = 0,
  RecordEnd = 1,
  RecordSegmentAddress = 2,
  RecordLinearAddress = 4,
};

struct Record {
  uint8_t Type = 0;
  uint16_t Address = 0;
  std::vector<uint8_t> Data;
};

// Parses a line beginning with ':'; false when it is cut short, holds a non-hex digit
// where a byte belongs, or its checksum is wrong. Characters after the checksum are ignored.
bool ParseRecord(const QByteArray& line, Record& out) {
  uint8_t count = 0;
  if (line.size() < 3 || !HexDigits::Byte(line.constData() + 1, count)) return false;
  const qsizetype needed = 1 + 2 * (qsizetype(count) + 5);
  if (line.size() < needed) return false;
  uint8_t bytes[260];
  unsigned sum = 0;
  for (int i = 0; i < count + 5; ++i) {
    if (!HexDigits::Byte(line.constData() + 1 + 2 * i, bytes[i])) return false;
    sum += bytes[i];
  }
  if ((sum & 0xFF) != 0) return false;
  out.Address = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
  out.Type = bytes[3];
  out.Data.assign(bytes + 4, bytes + 4 + count);
  return true;
}

bool Skipped(const QByteArray& line) { return line.isEmpty() || line[0] == ' ' || line[0] == '\t'; }

bool ReadAll(const QString& path, QByteArray& content) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  content = file.readAll();
  return file.error() == QFileDevice::NoError;
}

// One memory's lines while an image is converted.
struct Memory {
  uint32_t Start = 0;  // first image address
  uint32_t End = 0;    // one past the last image address
  uint32_t LineBase = 0;  // subtracted from image addresses to give the line address
  struct Line {
    uint8_t Bytes[16];
    uint16_t Filled = 0;  // one bit per byte already given
    qsizetype Order = 0;
  };
  std::map<uint32_t, Line> Lines;

  Line& LineAt(uint32_t lineAddress) {
    auto [it, fresh] = Lines.try_emplace(lineAddress);
    if (fresh) {
      std::fill(std::begin(it->second.Bytes), std::end(it->second.Bytes), uint8_t(0xFF));
      it->second.Order = qsizetype(Lines.size());
    }
    return it->second;
  }

  // Places a record's bytes. Every line the record covers is started (0xFF where no byte is
  // given) in the record's order. False when a byte cannot be placed: outside this memory, or
  // a second, different value for an address.
  bool Put(uint32_t imageAddress, const std::vector<uint8_t>& data) {
    if (data.empty()) return true;  // no byte, so no line
    if (imageAddress < Start || imageAddress + data.size() > End) return false;
    const uint32_t first = imageAddress - LineBase;
    for (uint32_t a = first & ~0xFu; a < first + data.size(); a += 16) LineAt(a);
    for (size_t i = 0; i < data.size(); ++i) {
      const uint32_t address = first + uint32_t(i);
      Line& line = LineAt(address & ~0xFu);
      const uint16_t bit = uint16_t(1u << (address & 0xF));
      if ((line.Filled & bit) && line.Bytes[address & 0xF] != data[i]) return false;
      line.Filled |= bit;
      line.Bytes[address & 0xF] = data[i];
    }
    return true;
  }

  QList<QByteArray> Text() const {
    std::vector<std::pair<qsizetype, uint32_t>> order;
    for (const auto& [address, line] : Lines) order.emplace_back(line.Order, address);
    std::sort(order.begin(), order.end());
    QList<QByteArray> out;
    for (const auto& [unused, address] : order)
      out.append(McpDataFile::FormatLine(address, Lines.at(address).Bytes, true));
    return out;
  }
};

Memory* MemoryFor(uint16_t upper, Memory& prog, Memory& userId, Memory& config, Memory& ee) {
  if (upper <= 31) return &prog;
  if (upper == 0x20) return &userId;
  if (upper == 0x30) return &config;
  if (upper == 0xF0) return &ee;
  return nullptr;  // no memory of this device: skipped
}

bool WriteDataFile(const QString& name, const QList<QByteArray>& lines, QSaveFile& file) {
  file.setFileName(McpDataFile::PathOf(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QByteArray& line : lines) {
    file.write(line);
    file.write("\r\n");
  }
  return file.error() == QFileDevice::NoError;
}

void AppendRecord(QByteArray& out, uint8_t type, uint16_t address, const uint8_t* data,
                  int count) {
  uint8_t sum = static_cast<uint8_t>(count + (address >> 8) + (address & 0xFF) + type);
  out.append(':');
  HexDigits::AppendByte(out, static_cast<uint8_t>(count));
  HexDigits::AppendByte(out, static_cast<uint8_t>(address >> 8));
  HexDigits::AppendByte(out, static_cast<uint8_t>(address));
  HexDigits::AppendByte(out, type);
  for (int i = 0; i < count; ++i) {
    HexDigits::AppendByte(out, data[i]);
    sum = static_cast<uint8_t>(sum + data[i]);
  }
  HexDigits::AppendByte(out, static_cast<uint8_t>(0x100 - sum));
  out.append("\r\n");
}

}  // namespace

int16_t ValidateHexText(const QByteArray& content) {
  if (content.isEmpty()) return HexEmpty;
  for (const QByteArray& line : McpDataFile::SplitLines(content)) {
    if (Skipped(line)) continue;
    if (line[0] != ':') return HexBadCharacter;
    Record record;
    if (!ParseRecord(line, record)) return HexChecksumError;
    if (record.Type == RecordEnd) return HexOk;
  }
  return HexNoEndRecord;
}

int16_t ValidateHexFile(const QString& path) {
  QByteArray content;
  if (!ReadAll(path, content)) return HexReadError;
  return ValidateHexText(content);
}

int16_t ConvertHexLinear(const QByteArray& content, DataLines& out) {
  const int16_t valid = ValidateHexText(content);
  if (valid != HexOk) return valid;
  Memory prog{0, 0x200000, 0, {}};
  Memory userId{0x200000, 0x210000, 0, {}};
  Memory config{0x300000, 0x310000, 0, {}};
  Memory ee{0xF00000, 0xF10000, 0xF00000, {}};
  // The last address record of either kind gives the base of the data after it, as other
  // HEX readers take it: a linear address ends a segment, a segment replaces the linear
  // address.
  uint16_t upper = 0;
  uint16_t segment = 0;
  for (const QByteArray& line : McpDataFile::SplitLines(content)) {
    if (line.isEmpty() || line[0] != ':') continue;
    Record record;
    ParseRecord(line, record);  // valid: the validation read it already
    if (record.Type == RecordEnd) break;
    if (record.Type == RecordLinearAddress || record.Type == RecordSegmentAddress) {
      if (record.Data.size() < 2) return HexNotPadded;
      const auto value = static_cast<uint16_t>(record.Data[0] << 8 | record.Data[1]);
      upper = record.Type == RecordLinearAddress ? value : 0;
      segment = record.Type == RecordSegmentAddress ? value : 0;
      continue;
    }
    if (record.Type != RecordData || record.Data.empty()) continue;
    // A non-zero segment puts the bytes at segment * 16 plus the record's address, a form the
    // images of this device never take; they are refused rather than filed elsewhere.
    if (segment != 0) return HexNotPadded;
    Memory* memory = MemoryFor(upper, prog, userId, config, ee);
    if (!memory) continue;
    const uint32_t first = (uint32_t(upper) << 16) + record.Address;
    if (!memory->Put(first, record.Data)) return HexNotPadded;
  }
  out.ProgMem = prog.Text();
  out.EeData = ee.Text();
  out.UserId = userId.Text();
  out.Config = config.Text();
  return HexOk;
}

int16_t ImportHexLinear(const QString& path) {
  QByteArray content;
  if (!ReadAll(path, content)) return HexReadError;
  DataLines lines;
  const int16_t result = ConvertHexLinear(content, lines);
  if (result != HexOk) return result;
  QSaveFile prog, ee, userId, config;
  if (!WriteDataFile(ProgMemFileName, lines.ProgMem, prog) ||
      !WriteDataFile(EeDataFileName, lines.EeData, ee) ||
      !WriteDataFile(UserIdFileName, lines.UserId, userId) ||
      !WriteDataFile(ConfigFileName, lines.Config, config))
    return HexWriteError;
  if (!(prog.commit() && ee.commit() && userId.commit() && config.commit())) return HexWriteError;
  return HexOk;
}

bool ExportHexLinear(const QString& path) {
  struct Source {
    const QString& Name;
    uint32_t Offset;
  };
  const Source sources[] = {{ProgMemFileName, 0},
                            {UserIdFileName, 0},
                            {ConfigFileName, 0},
                            {EeDataFileName, 0xF00000}};
  QByteArray image;
  uint32_t previous = 0x7FFFFF;
  bool first = true;  // the image's first data record always gets its upper address
  for (const Source& source : sources) {
    QByteArray content;
    const QString file = McpDataFile::PathOf(source.Name);
    if (QFileInfo::exists(file) && !ReadAll(file, content)) return false;
    for (const QByteArray& text : McpDataFile::SplitLines(content)) {
      McpDataFile::Line line;
      if (!McpDataFile::ParseLine(text, line)) return false;
      const uint32_t address = line.Address + source.Offset;
      if (first || ((address >> 16) & 0xFF) != ((previous >> 16) & 0xFF)) {
        const uint8_t upper[2] = {0, static_cast<uint8_t>(address >> 16)};
        AppendRecord(image, RecordLinearAddress, 0, upper, 2);
      }
      AppendRecord(image, RecordData, static_cast<uint16_t>(address), line.Bytes.data(), 16);
      previous = address;
      first = false;
    }
  }
  AppendRecord(image, RecordEnd, 0, nullptr, 0);
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(image);
  return out.commit();
}

bool FileExists(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

}  // namespace HexFileAccess
