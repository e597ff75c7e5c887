#pragma once
// The simulator's boot mode: a PIC18F2525 serial bootloader behind the STX/ETX/DLE framing
// of the bootloader library, over the device's memory image. One instance lives as long as
// the simulator, so what was written survives a return to application mode and back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "BootloaderOptions.h"

class BootloaderDevice {
 public:
  // Memory map of the PIC18F2525.
  static constexpr uint32_t ProgramMemorySize = 0xC000;  // 48 KB, erased reads 0xFF
  static constexpr uint32_t BootBlockEnd = 0x800;        // the bootloader itself lives below
  static constexpr uint32_t EepromSize = 0x400;
  static constexpr uint32_t FirmwareModelAddress = 0x3FE;
  static constexpr uint32_t RunModeAddress = 0x3FF;      // run-mode marker, 0 = run the app
  static constexpr uint32_t UserIdStart = 0x200000;
  static constexpr uint32_t ConfigStart = 0x300000;
  static constexpr uint32_t SmallMemorySize = 16;        // user ID and configuration

  explicit BootloaderDevice(const BootloaderOptions&);
  ~BootloaderDevice();
  BootloaderDevice(const BootloaderDevice&) = delete;
  BootloaderDevice& operator=(const BootloaderDevice&) = delete;

  // Bytes from the host -> bytes to send back (maybe none). Partial packets are kept until
  // the rest arrives.
  std::vector<uint8_t> Receive(const uint8_t* data, size_t size);
  // True once after the run-mode marker is set and a reset is commanded: back to
  // application mode.
  bool LeaveRequested();
  bool StartInBootMode() const;
  // The application restarts the processor into the bootloader: clears the run-mode
  // marker and any partly received packet.
  void EnterBootMode();

  // The memory image, for tests and for the simulator's own use.
  uint8_t ProgramByte(uint32_t address) const;
  void SetProgramByte(uint32_t address, uint8_t value);
  uint8_t EepromByte(uint32_t address) const;
  void SetEepromByte(uint32_t address, uint8_t value);
  uint32_t PacketCount() const;

  // The model whose firmware the program memory holds: an image beginning at 0x800 with
  // the name block "DRAVIX F7040n" is model n (1 to 3), or 4 for n 4 and 5 (the second
  // hardware's two bootloaders); 0 for any other content.
  int ImageModel() const;

 private:
  struct State;
  std::unique_ptr<State> d;
};
