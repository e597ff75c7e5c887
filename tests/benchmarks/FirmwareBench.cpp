// Whole-program-memory erase, write with verification and read through BootComm against
// dravix-sim in boot mode paced at the line's bit rate, next to the time the same packets
// need on the wire (10 bit times per byte, both directions, no gaps). The "fixture" rows run
// the same against the tests' pty fixture, which releases each answer whole when its last
// byte would have arrived; the "unpaced" rows against the same fixture answering at once,
// which leaves only what the library, the pty and the peer cost per exchange (exchange_us).
//   bench_FirmwareBench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "firmware/BootComm.h"
#include "firmware/McpDataFile.h"
#include "platform/PicBoot.h"
#include "platform/PicBootFrame.h"
#include "tests/support/SimProcess.h"

// The tests' pty fixture (in no library of its own); the boot-mode device it serves comes
// from the simulator's bootloader library.
#include "tests/firmware/BootloaderPty.cpp"

namespace {

constexpr uint32_t First = 0x800;
constexpr uint32_t Last = 0xBFFF;

using Bytes = std::vector<uint8_t>;

size_t Framed(const Bytes& payload) { return PicBootFrame::Encode(payload).size(); }

Bytes Header(uint8_t command, uint8_t count, uint32_t a) {
  return {command, count, uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16)};
}

uint8_t Pattern(uint32_t a) { return uint8_t(a * 13 + (a >> 7)); }

// Bytes on the wire, both directions, for each operation.
size_t EraseWire() {
  size_t n = 0;
  for (uint32_t a = First; a <= Last; a += 64) n += Framed({3, 1, uint8_t(a), uint8_t(a >> 8), 0}) + Framed({3});
  return n;
}

size_t WriteWire() {
  size_t n = 0;
  for (uint32_t a = First; a <= Last; a += 16) {
    Bytes write = Header(2, 2, a), readBack = Header(1, 16, a);
    for (uint32_t i = 0; i < 16; ++i) write.push_back(Pattern(a + i));
    for (uint32_t i = 0; i < 16; ++i) readBack.push_back(Pattern(a + i));
    n += Framed(write) + Framed({2}) + Framed(Header(1, 16, a)) + Framed(readBack);
  }
  return n;
}

size_t ReadWire() {  // of erased memory
  size_t n = 0;
  for (uint32_t a = First; a <= Last; a += 128) {
    Bytes reply = Header(1, 128, a);
    reply.resize(reply.size() + 128, 0xFF);
    n += Framed(Header(1, 128, a)) + Framed(reply);
  }
  return n;
}

void WriteProgramFile() {
  QFile file(McpDataFile::PathOf("PROGMEM.MCP"));
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  for (uint32_t a = First; a <= Last; a += 16) {
    uint8_t bytes[16];
    for (uint32_t i = 0; i < 16; ++i) bytes[i] = Pattern(a + i);
    file.write(McpDataFile::FormatLine(a, bytes, true) + "\r\n");
  }
}

enum class Operation { Erase, Write, Read };

// Unpaced: the fixture answering at once, so the time is what the library, the pty and the
// peer add to each exchange, without any wire time.
enum class Peer { Simulator, Fixture, Unpaced };

void Transfer(benchmark::State& state, Operation operation, Peer peer) {
  const int rate = int(state.range(0));
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<BootloaderPty> fixture;
  if (peer == Peer::Simulator) {
    sim = std::make_unique<SimProcess>(QStringList{"--model", "1", "--boot-start", "--pace"}, 9);
    if (!sim->Running()) {
      state.SkipWithError("dravix-sim did not start");
      return;
    }
    BootComm::BootPortHandle = PicBoot::OpenPIC("COM9", rate, 2000);
  } else {
    fixture = std::make_unique<BootloaderPty>(BootloaderOptions{}, peer == Peer::Fixture ? rate : 0);
    BootComm::BootPortHandle = PicBoot::OpenPIC(fixture->Path().c_str(), rate, 2000);
  }
  if (operation == Operation::Write) {
    WriteProgramFile();
    BootComm::EraseDeviceRange(First, Last);
  }
  const size_t wireBytes = operation == Operation::Erase   ? EraseWire()
                           : operation == Operation::Write ? WriteWire()
                                                           : ReadWire();
  const double wireSeconds = double(wireBytes) * 10.0 / rate;
  const double exchanges = operation == Operation::Erase   ? 736.0
                           : operation == Operation::Write ? 5888.0
                                                           : 368.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int16_t result = 0;
    switch (operation) {
      case Operation::Erase: result = BootComm::EraseDeviceRange(First, Last); break;
      case Operation::Write: result = BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"); break;
      case Operation::Read: result = BootComm::ReadDeviceRange(First, Last, 1, 1, "READ.MCP"); break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (result != 1) state.SkipWithError("transfer failed");
    state.counters["wire_s"] = wireSeconds;
    state.counters["ratio"] = seconds / wireSeconds;
    state.counters["exchange_us"] = seconds / exchanges * 1e6;
  }
  state.counters["wire_bytes"] = double(wireBytes);
  PicBoot::ClosePIC(BootComm::BootPortHandle);
  BootComm::BootPortHandle = -1;
}

}  // namespace

#define FIRMWARE_TRANSFER(name, operation, peer)                                     \
  BENCHMARK_CAPTURE(Transfer, name, operation, peer)                               \
      ->Arg(38400)->Arg(115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond)
FIRMWARE_TRANSFER(erase, Operation::Erase, Peer::Simulator);
FIRMWARE_TRANSFER(write_verify, Operation::Write, Peer::Simulator);
FIRMWARE_TRANSFER(read, Operation::Read, Peer::Simulator);
FIRMWARE_TRANSFER(fixture_erase, Operation::Erase, Peer::Fixture);
FIRMWARE_TRANSFER(fixture_write_verify, Operation::Write, Peer::Fixture);
FIRMWARE_TRANSFER(fixture_read, Operation::Read, Peer::Fixture);
FIRMWARE_TRANSFER(unpaced_erase, Operation::Erase, Peer::Unpaced);
FIRMWARE_TRANSFER(unpaced_write_verify, Operation::Write, Peer::Unpaced);
FIRMWARE_TRANSFER(unpaced_read, Operation::Read, Peer::Unpaced);

int main(int argc, char** argv) {
  QTemporaryDir data;  // the data files go to a private folder, not the user's
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
