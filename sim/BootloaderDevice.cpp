#include "BootloaderDevice.h"

struct BootloaderDevice::State {
  BootloaderOptions options;
};

BootloaderDevice::BootloaderDevice(const BootloaderOptions& o) : d(new State{o}) {}
BootloaderDevice::~BootloaderDevice() = default;
std::vector<uint8_t> BootloaderDevice::Receive(const uint8_t*, size_t) { return {}; }
bool BootloaderDevice::LeaveRequested() { return false; }
bool BootloaderDevice::StartInBootMode() const { return d->options.startInBootMode; }
void BootloaderDevice::EnterBootMode() {}
uint8_t BootloaderDevice::ProgramByte(uint32_t) const { return 0xFF; }
void BootloaderDevice::SetProgramByte(uint32_t, uint8_t) {}
uint8_t BootloaderDevice::EepromByte(uint32_t) const { return 0xFF; }
void BootloaderDevice::SetEepromByte(uint32_t, uint8_t) {}
uint32_t BootloaderDevice::PacketCount() const { return 0; }
