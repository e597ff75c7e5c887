#pragma once
// Options of the simulator's boot mode: how the simulated PIC18F2525 bootloader introduces
// itself and which faults it injects. The simulator's command line hands every option it
// does not know itself to ParseBootloaderOption.
#include <cstdint>
#include <set>
#include <string>

struct BootloaderOptions {
  bool startInBootMode = false;     // --boot-start: serve the bootloader from the start
  uint8_t versionMajor = 1;         // --boot-version MAJOR.MINOR
  uint8_t versionMinor = 0;
  uint8_t bootloaderId = 1;         // --boot-id N (0..255)
  uint8_t firmwareModel = 1;        // --boot-model N: EEPROM byte at 0x3FE (255 = blank)
  uint32_t seed = 1;                // --boot-seed N: drives the random faults below

  // Fault injection. Packets are counted from 1 over the device's life, every whole
  // packet received counts.
  double noReplyRate = 0.0;         // --boot-no-reply P: chance that a packet gets no answer
  double badChecksumRate = 0.0;     // --boot-bad-checksum P: chance of a corrupted answer
  std::set<uint32_t> noReplyPackets;      // --boot-drop-packets N,N,...
  std::set<uint32_t> badChecksumPackets;  // --boot-corrupt-packets N,N,...
  // --boot-verify-mismatch A,A,...: a program write covering one of these byte addresses
  // stores that byte altered, so the read-back after the write differs.
  std::set<uint32_t> verifyMismatchAddresses;
  uint32_t silentAfter = 0;         // --boot-silent-after N: no answers after N packets (0 = never)
};

// name like "--boot-id", value the option's argument ("" for a flag given without one).
// Returns false when name is not a boot option; throws std::invalid_argument for a boot
// option with a value it cannot take.
bool ParseBootloaderOption(const std::string& name, const std::string& value,
                           BootloaderOptions& out);
// True for the boot options that take no argument (they may still be given "=1"/"=0").
bool IsBootloaderFlag(const std::string& name);
std::string BootloaderOptionsHelp();
