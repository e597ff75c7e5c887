/*
 * Simulates the processor's serial bootloader over in-memory program, EEPROM, user ID and
 * configuration arrays held by the hidden State. Receive feeds host bytes one at a time to the
 * frame decoder. Each whole packet goes to State::Handle, which runs it through Execute and frames
 * any reply. The fault options decide per packet whether that reply is dropped or sent with a bad
 * checksum. A reset command only sets a flag, which the caller polls through LeaveRequested.
 */
#include "BootloaderDevice.h"

#include <algorithm>
#include <array>
#include <random>

#include "../platform/PicBootFrame.h"

namespace {

// Bootloader command codes.
enum : uint8_t {
  CmdVersionOrReset = 0,
  CmdReadMemory = 1,
  CmdWriteMemory = 2,
  CmdEraseMemory = 3,
  CmdReadEeprom = 4,
  CmdWriteEeprom = 5,
  CmdReadId = 8,
};

constexpr uint32_t WriteBlockSize = 8;   // program writes come in blocks of 8 bytes
constexpr uint32_t EraseRowSize = 64;

// Configuration words as the device leaves the factory with the controller's settings.
constexpr std::array<uint8_t, 16> DefaultConfig = {0x00, 0x02, 0x1F, 0x1E, 0x00, 0x83, 0x81, 0x00,
                                                    0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x00, 0x00};

}  // namespace

struct BootloaderDevice::State {
  // Memory starts erased (0xFF). The run-mode marker is 0x00 when the device starts in application
  // mode and 0xFF when it starts in boot mode; LeaveRequested later tests it.
  explicit State(const BootloaderOptions& o) : options(o), random(o.seed) {
    program.fill(0xFF);
    eeprom.fill(0xFF);
    userId.fill(0xFF);
    config = DefaultConfig;
    eeprom[FirmwareModelAddress] = o.firmwareModel;
    // A controller found running its application carries the run-mode marker.
    eeprom[RunModeAddress] = o.startInBootMode ? 0xFF : 0x00;
  }

  BootloaderOptions options;
  std::mt19937 random;
  std::array<uint8_t, ProgramMemorySize> program;
  std::array<uint8_t, EepromSize> eeprom;
  std::array<uint8_t, SmallMemorySize> userId;
  std::array<uint8_t, SmallMemorySize> config;
  PicBootFrame::Decoder decoder;
  uint32_t packets = 0;
  bool resetCommanded = false;

  // A zero or negative rate returns without drawing, so an unused fault consumes no numbers from
  // the seeded generator.
  bool Chance(double rate) {
    if (rate <= 0.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < rate;
  }

  uint8_t ReadByte(uint32_t address) const {
    if (address < ProgramMemorySize) return program[address];
    if (address >= UserIdStart && address < UserIdStart + SmallMemorySize)
      return userId[address - UserIdStart];
    if (address >= ConfigStart && address < ConfigStart + SmallMemorySize)
      return config[address - ConfigStart];
    return 0x00;  // unimplemented memory reads 0
  }

  // Flash programming can only clear bits; the bootloader block below 0x800 is protected.
  void WriteProgramByte(uint32_t address, uint8_t value) {
    if (address < BootBlockEnd || address >= ProgramMemorySize) return;
    // ANDing models flash. A byte at 0xFF written with 0x5A holds 0x5A; writing 0xA5 over it then
    // gives 0x00 until the row is erased. A listed verify-mismatch address then gets its low bit
    // flipped.
    uint8_t stored = program[address] & value;
    if (options.verifyMismatchAddresses.count(address)) stored ^= 0x01;
    program[address] = stored;
  }

  void EraseRow(uint32_t address) {
    // Rounds down to the start of the 64-byte row, so 0x845 erases 0x840 to 0x87F.
    const uint32_t row = address - address % EraseRowSize;
    if (row < BootBlockEnd || row >= ProgramMemorySize) return;
    std::fill_n(program.begin() + row, EraseRowSize, uint8_t(0xFF));
  }

  // Carries out one request; false when the request is not one the bootloader knows (it
  // then stays silent, as the real one does).
  bool Execute(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
    if (request.empty()) return false;
    const uint8_t command = request[0];
    if (command == CmdReadId) {
      reply = {CmdReadId, 1, options.bootloaderId};
      return true;
    }
    if (request.size() < 2) return false;
    const uint8_t count = request[1];
    if (command == CmdVersionOrReset) {
      if (count == 0) {
        resetCommanded = true;
        reply = {CmdVersionOrReset};
        return true;
      }
      reply = {CmdVersionOrReset, 2, options.versionMinor, options.versionMajor};
      return true;
    }
    if (request.size() < 5) return false;
    // The address is three bytes, low byte first: 0x00 0x08 0x00 gives 0x800.
    const uint32_t address = request[2] | (request[3] << 8) | (uint32_t(request[4]) << 16);
    const uint8_t* data = request.data() + 5;
    const size_t dataSize = request.size() - 5;
    switch (command) {
      case CmdReadMemory:
      case CmdReadEeprom:
        // A read answers with the five header bytes echoed, then count bytes (at most 255, since
        // count is one byte).
        reply.assign(request.begin(), request.begin() + 5);
        for (uint32_t i = 0; i < count; ++i)
          reply.push_back(command == CmdReadMemory ? ReadByte(address + i)
                                                   : eeprom[(address + i) % EepromSize]);
        return true;
      case CmdWriteMemory:
        // count is in 8-byte blocks: count 2 needs exactly 16 data bytes, or the request gets no
        // reply.
        if (dataSize != count * WriteBlockSize) return false;
        for (uint32_t i = 0; i < dataSize; ++i) WriteProgramByte(address + i, data[i]);
        reply = {CmdWriteMemory};
        return true;
      case CmdEraseMemory:
        // Erases count consecutive rows starting at address. Rows in the boot block or past
        // program memory are skipped, but the reply is still sent.
        for (uint32_t i = 0; i < count; ++i) EraseRow(address + i * EraseRowSize);
        reply = {CmdEraseMemory};
        return true;
      case CmdWriteEeprom:
        if (dataSize != count) return false;
        // The EEPROM decodes only the low 10 address bits: 0x7FFF lands on 0x3FF.
        for (uint32_t i = 0; i < dataSize; ++i) eeprom[(address + i) % EepromSize] = data[i];
        reply = {CmdWriteEeprom};
        return true;
      default:
        return false;
    }
  }

  void Handle(const std::vector<uint8_t>& request, std::vector<uint8_t>& out) {
    // packets already includes this packet. With silentAfter 3, packets 1 to 3 are answered, and
    // from packet 4 on nothing is executed or answered.
    if (options.silentAfter > 0 && packets > options.silentAfter) return;
    std::vector<uint8_t> reply;
    if (!Execute(request, reply)) return;
    // Faults are decided only for requests Execute accepted. corrupt is worked out before the drop
    // check, so a random drop still takes its checksum draw.
    const bool drop = options.noReplyPackets.count(packets) > 0 || Chance(options.noReplyRate);
    const bool corrupt =
        options.badChecksumPackets.count(packets) > 0 || Chance(options.badChecksumRate);
    if (drop) return;
    const std::vector<uint8_t> frame =
        PicBootFrame::Encode(reply.data(), reply.size(), corrupt ? 1 : 0);
    out.insert(out.end(), frame.begin(), frame.end());
  }
};

BootloaderDevice::BootloaderDevice(const BootloaderOptions& o) : d(new State(o)) {}
BootloaderDevice::~BootloaderDevice() = default;

std::vector<uint8_t> BootloaderDevice::Receive(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i) {
    switch (d->decoder.Feed(data[i])) {
      case PicBootFrame::Decoder::Event::Packet:
        // The packet numbers used by the fault lists count every complete frame, including frames
        // with a bad checksum; an overflow is not counted.
        ++d->packets;
        d->Handle(d->decoder.Payload(), out);
        break;
      case PicBootFrame::Decoder::Event::BadChecksum:
        ++d->packets;  // counted, ignored: the host retries
        break;
      case PicBootFrame::Decoder::Event::Overflow:
      case PicBootFrame::Decoder::Event::None:
        break;
    }
  }
  return out;
}

bool BootloaderDevice::LeaveRequested() {
  // The flag is cleared whether or not the marker allows leaving. A reset with the marker at 0xFF
  // is therefore used up, and the device stays in boot mode.
  if (!d->resetCommanded) return false;
  d->resetCommanded = false;
  // Without the run-mode marker the processor restarts into the bootloader again.
  return d->eeprom[RunModeAddress] == 0x00;
}

bool BootloaderDevice::StartInBootMode() const { return d->options.startInBootMode; }

void BootloaderDevice::EnterBootMode() {
  d->eeprom[RunModeAddress] = 0xFF;
  d->decoder.Reset();
  d->resetCommanded = false;
}

uint8_t BootloaderDevice::ProgramByte(uint32_t address) const { return d->ReadByte(address); }
void BootloaderDevice::SetProgramByte(uint32_t address, uint8_t value) {
  // Unlike a bootloader write, this sets the byte directly, bypassing boot block protection and
  // the bit-clearing rule. Addresses past program memory are dropped.
  if (address < ProgramMemorySize) d->program[address] = value;
}
uint8_t BootloaderDevice::EepromByte(uint32_t address) const {
  return d->eeprom[address % EepromSize];
}
void BootloaderDevice::SetEepromByte(uint32_t address, uint8_t value) {
  d->eeprom[address % EepromSize] = value;
}
uint32_t BootloaderDevice::PacketCount() const { return d->packets; }

int BootloaderDevice::ImageModel() const {
  static constexpr char kName[] = "DRAVIX F7040";
  constexpr uint32_t length = sizeof kName - 1;
  for (uint32_t i = 0; i < length; ++i)
    if (d->program[BootBlockEnd + i] != uint8_t(kName[i])) return 0;
  const uint8_t n = d->program[BootBlockEnd + length];
  // Once the name bytes at 0x800 match, the next byte picks the model: '2' gives 2, '4' or '5'
  // gives 4, and anything else gives 0.
  if (n >= '1' && n <= '3') return n - '0';
  if (n == '4' || n == '5') return 4;
  return 0;
}
