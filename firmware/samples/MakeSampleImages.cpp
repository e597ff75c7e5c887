// Writes the firmware images of the simulated controllers, F70401.hex to F70405.hex, into the
// folder given as the only argument. The content is fixed (a name block, then bytes of a
// seeded generator) so every build yields the same files; it lies inside the program memory
// that an upgrade writes (0x800 to 0xBFFF).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ImageStart = 0x800;

std::string Record(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  static const char digits[] = "0123456789ABCDEF";
  std::vector<uint8_t> bytes = {uint8_t(data.size()), uint8_t(address >> 8), uint8_t(address), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = uint8_t(sum + b);
  bytes.push_back(uint8_t(0x100 - sum));
  std::string line = ":";
  for (uint8_t b : bytes) {
    line += digits[b >> 4];
    line += digits[b & 0xF];
  }
  return line + "\r\n";
}

std::vector<uint8_t> Content(int number) {
  const uint32_t size = 0x1800 + uint32_t(number) * 0x800;  // 8 KB to 16 KB
  std::vector<uint8_t> bytes(size, 0xFF);
  const std::string name = "DRAVIX F7040" + std::to_string(number);
  std::copy(name.begin(), name.end(), bytes.begin());
  uint32_t state = 0x9E3779B9u * uint32_t(number);
  for (uint32_t i = 16; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = uint8_t(state >> 24);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  for (int number = 1; number <= 5; ++number) {
    const std::string path = std::string(argv[1]) + "/F7040" + std::to_string(number) + ".hex";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Record(4, 0, {0x00, 0x00});
    const std::vector<uint8_t> bytes = Content(number);
    for (size_t offset = 0; offset < bytes.size(); offset += 16) {
      const std::vector<uint8_t> line(bytes.begin() + long(offset), bytes.begin() + long(offset) + 16);
      out << Record(0, uint16_t(ImageStart + offset), line);
    }
    out << Record(1, 0, {});
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
