// HEX validation and the import's conversion on arbitrary file contents: every input must
// give one of the defined codes, a valid image must give well-formed data-file lines, and
// those lines must hold exactly the image's data bytes: each at its own address, once, in the
// data file of its memory, with no line that holds none of them. Where the bytes belong is
// worked out here independently, the way other HEX readers place them (the last extended
// segment or linear address record gives the base), so an import that files bytes elsewhere,
// drops them or invents lines is caught. The conversion may refuse an image (HexNotPadded)
// only for a reason found here as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "firmware/HexFileAccess.h"
#include "firmware/McpDataFile.h"

namespace {

enum Memory { ProgMem, EeData, UserId, Config, MemoryCount };

// Where the data of an image belong, by memory, keyed by data-file line address.
struct Expected {
  bool refused = false;  // some byte cannot be placed (or an address record lacks its address)
  std::map<uint32_t, uint8_t> bytes[MemoryCount];
};

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a record line (count, address, type, data, checksum); none when cut short,
// not hex or with a wrong checksum.
std::optional<std::vector<uint8_t>> RecordBytes(const QByteArray& line) {
  std::vector<uint8_t> bytes;
  for (qsizetype i = 1; i + 1 < line.size(); i += 2) {
    const int hi = Digit(line[i]), lo = Digit(line[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(uint8_t(hi * 16 + lo));
    if (bytes.size() == size_t(bytes[0]) + 5) break;
  }
  if (bytes.empty() || bytes.size() != size_t(bytes[0]) + 5) return std::nullopt;
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = uint8_t(sum + b);
  if (sum != 0) return std::nullopt;
  return bytes;
}

// Memory and data-file line address of an image address; none for addresses of no memory.
std::optional<std::pair<Memory, uint32_t>> Place(uint32_t address) {
  const uint32_t upper = address >> 16;
  if (upper <= 0x1F) return std::pair{ProgMem, address};
  if (upper == 0x20) return std::pair{UserId, address};
  if (upper == 0x30) return std::pair{Config, address};
  if (upper == 0xF0) return std::pair{EeData, address - 0xF00000};
  return std::nullopt;
}

// Reads an image the validation accepted.
Expected Reference(const QByteArray& content) {
  Expected out;
  uint32_t base = 0;
  bool segmentApplies = false;  // the base comes from a non-zero extended segment address
  qsizetype start = 0;
  for (qsizetype i = 0; i <= content.size(); ++i) {
    if (i < content.size() && content[i] != '\r' && content[i] != '\n') continue;
    const QByteArray line = content.mid(start, i - start);
    start = i + 1;
    if (line.isEmpty() || line[0] != ':') continue;
    const std::optional<std::vector<uint8_t>> record = RecordBytes(line);
    if (!record) std::abort();  // the validation accepted a record that does not parse
    const std::vector<uint8_t>& r = *record;
    const uint8_t count = r[0], type = r[3];
    const uint16_t offset = uint16_t(r[1] << 8 | r[2]);
    if (type == 1) return out;
    if (type == 2 || type == 4) {
      if (count < 2) {
        out.refused = true;
        continue;
      }
      const uint32_t value = uint32_t(r[4] << 8 | r[5]);
      base = type == 2 ? value << 4 : value << 16;
      segmentApplies = type == 2 && value != 0;
      continue;
    }
    if (type != 0 || count == 0) continue;
    if (segmentApplies) {
      out.refused = true;
      continue;
    }
    const std::optional<std::pair<Memory, uint32_t>> first = Place(base + offset);
    if (!first) continue;  // no memory of this device: skipped
    for (uint32_t k = 0; k < count; ++k) {
      const std::optional<std::pair<Memory, uint32_t>> at = Place(base + offset + k);
      if (!at || at->first != first->first) {
        out.refused = true;  // the record runs out of its memory
        break;
      }
      const auto [it, fresh] = out.bytes[at->first].try_emplace(at->second, r[4 + k]);
      if (!fresh && it->second != r[4 + k]) out.refused = true;  // two values for one byte
    }
  }
  std::abort();  // the validation accepted an image without an end-of-file record
}

void CheckLines(const QList<QByteArray>& file, const std::map<uint32_t, uint8_t>& expected) {
  std::map<uint32_t, bool> seen;
  size_t placed = 0;
  for (const QByteArray& text : file) {
    McpDataFile::Line line;
    if (text.size() != 55 || !McpDataFile::ParseLine(text, line)) std::abort();
    if (!seen.emplace(line.Address, true).second) std::abort();  // two lines, one address
    bool holdsData = false;
    for (uint32_t i = 0; i < 16; ++i) {
      const auto it = expected.find(line.Address + i);
      if (it == expected.end()) {
        if (line.Bytes[i] != 0xFF) std::abort();  // a byte the image does not give
        continue;
      }
      if (line.Bytes[i] != it->second) std::abort();  // the wrong value at an address
      holdsData = true;
      ++placed;
    }
    if (!holdsData) std::abort();  // a line of the image's address space with no data
  }
  if (placed != expected.size()) std::abort();  // bytes that landed nowhere
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
  const int16_t valid = HexFileAccess::ValidateHexText(content);
  if (valid != 1 && (valid < -5 || valid > -1)) std::abort();
  HexFileAccess::DataLines lines;
  const int16_t converted = HexFileAccess::ConvertHexLinear(content, lines);
  if (valid != 1) {
    if (converted != valid) std::abort();
    return 0;
  }
  const Expected expected = Reference(content);
  if (converted != (expected.refused ? HexFileAccess::HexNotPadded : 1)) std::abort();
  if (converted == 1) {
    CheckLines(lines.ProgMem, expected.bytes[ProgMem]);
    CheckLines(lines.EeData, expected.bytes[EeData]);
    CheckLines(lines.UserId, expected.bytes[UserId]);
    CheckLines(lines.Config, expected.bytes[Config]);
  }
  return 0;
}
