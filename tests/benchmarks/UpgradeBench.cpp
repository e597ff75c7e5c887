// A whole one-button upgrade from the application, against dravix-sim paced at the line's
// rate, phase by phase next to the time the very same packets need on the wire:
//   entry     the boot-mode entry over Modbus (probe, model, the write of 99), 8N2 at 38400
//   connect   the connect step's version request, then the version, id and model byte
//   import    the sample image F70402.hex into the data files (no wire)
//   erase     736 rows
//   write     every line written and read back
//   run_mode  the run-mode marker and the reset
// The controller's own Modbus link goes no faster than 38400, so the entry runs at 38400 in
// both rows; the rate in the row's name is the bootloader's (BootBitRate). Wire time: every
// byte of both directions at 10 bit times (bootloader, 8N1) or 11 (Modbus, 8N2), plus the
// 3.5-character gap before every Modbus frame. The "window" rows run the firmware window's
// own button for the total.
//   bench_UpgradeBench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "firmware/BootComm.h"
#include "firmware/BootLinkSettings.h"
#include "firmware/BootModeEntry.h"
#include "firmware/FirmwareHost.h"
#include "firmware/FirmwareRules.h"
#include "firmware/FormUpgradeFirmware.h"
#include "firmware/HexFileAccess.h"
#include "firmware/McpDataFile.h"
#include "platform/Mbaxp.h"
#include "platform/PicBoot.h"
#include "platform/PicBootFrame.h"
#include "tests/support/SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
constexpr int16_t kPort = 9;

class BenchHost : public FirmwareHost {
 public:
  BenchHost() {
    main.SetComPort(kPort);
    main.SetBaudRate(8);  // 38400
    main.SetParity(0);
    main.SetStopBits(1);
    main.SetDataBits(1);
  }
  int16_t CommPort() const override { return kPort; }
  const Mbaxp& Mbaxp1() const override { return main; }
  int16_t ModbusAddress() const override { return 1; }
  bool CtrlKey() const override { return false; }
  void SetStatusBarSimple(bool) override {}
  bool CheckoutMenuVisible() const override { return false; }
  std::optional<int16_t> SelectModel(const std::vector<int16_t>&, QWidget*) override {
    return std::nullopt;
  }
  Mbaxp main;
};

size_t Framed(const Bytes& payload) { return PicBootFrame::Encode(payload).size(); }

Bytes Header(uint8_t command, uint8_t count, uint32_t a) {
  return {command, count, uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16)};
}

// Wire seconds of the bootloader phases at the rate, from the packets themselves.
struct Wire {
  double connect = 0, erase = 0, write = 0, runMode = 0;
};

Wire BootWire(int rate) {
  const double bit = 10.0 / rate;
  Wire w;
  const size_t version = Framed({0, 2}) + Framed({0, 2, 0, 1});
  w.connect = double(2 * version + Framed({8}) + Framed({8, 1, 1}) + Framed(Header(4, 1, 0x3FE)) +
                     Framed([] { Bytes r = Header(4, 1, 0x3FE); r.push_back(2); return r; }())) * bit;
  size_t erase = 0;
  for (uint32_t a = 0x800; a <= 0xBFFF; a += 64) erase += Framed(Header(3, 1, a)) + Framed({3});
  w.erase = double(erase) * bit;
  // The lines the import of the image gave.
  QFile file(McpDataFile::PathOf("PROGMEM.MCP"));
  file.open(QIODevice::ReadOnly);
  size_t write = 0;
  for (const QByteArray& text : McpDataFile::SplitLines(file.readAll())) {
    McpDataFile::Line line;
    if (!McpDataFile::ParseLine(text, line)) continue;
    Bytes out = Header(2, 2, line.Address), back = Header(1, 16, line.Address);
    out.insert(out.end(), line.Bytes.begin(), line.Bytes.end());
    back.insert(back.end(), line.Bytes.begin(), line.Bytes.end());
    write += Framed(out) + Framed({2}) + Framed(Header(1, 16, line.Address)) + Framed(back);
  }
  w.write = double(write) * bit;
  Bytes marker = Header(5, 1, 0x7FFF);
  marker.push_back(0);
  w.runMode = double(Framed(marker) + Framed({5}) + Framed({0, 0}) + Framed({0})) * bit;
  return w;
}

// Probe and model reads (8-byte requests, 7-byte replies) and the write with its echo.
double EntryWire() {
  const double bytes = 3 * 8 + 2 * 7 + 8 + 6 * 3.5;
  return bytes * 11.0 / 38400;
}

double Since(Clock::time_point& mark) {
  const Clock::time_point now = Clock::now();
  const double s = std::chrono::duration<double>(now - mark).count();
  mark = now;
  return s;
}

std::unique_ptr<SimProcess> StartController(benchmark::State& state) {
  auto sim = std::make_unique<SimProcess>(QStringList{"--model", "2", "--pace"}, kPort);
  if (!sim->Running()) state.SkipWithError("dravix-sim did not start");
  return sim;
}

void Phases(benchmark::State& state) {
  const int rate = int(state.range(0));
  auto sim = StartController(state);
  BenchHost host;
  Mbaxp mbaxp2;
  BootLinkSettings::SetAtLoad(kPort, 8);
  BootLinkSettings::BootBitRate = rate;
  const QString image = FirmwareRules::FirmwareImagePath("F70402.hex");
  HexFileAccess::ImportHexLinear(image);
  const Wire wire = BootWire(rate);
  double entry = 0, connect = 0, import = 0, erase = 0, write = 0, runMode = 0;
  for (auto _ : state) {
    Clock::time_point mark = Clock::now();
    const Clock::time_point start = mark;
    bool ok = BootModeEntry::PlaceInBootMode(mbaxp2, host, {});
    entry = Since(mark);
    BootComm::BootPortHandle = PicBoot::OpenPIC("COM9", rate, BootLinkSettings::BootReadTimeout);
    ok = ok && !BootComm::ReadBootVersion().isEmpty();
    ok = ok && !BootComm::ReadBootVersion().isEmpty() && BootComm::ReadBootloaderId() == 1 &&
         BootComm::ReadEepromByte(FirmwareRules::FirmwareModelAddress) == 2;
    connect = Since(mark);
    ok = ok && HexFileAccess::ImportHexLinear(image) == 1;
    import = Since(mark);
    ok = ok && BootComm::EraseDeviceRange(0x800, 0xBFFF) == 1;
    erase = Since(mark);
    ok = ok && BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP") == 1;
    write = Since(mark);
    ok = ok && BootComm::WriteRunModeMarker() == 1;
    BootComm::ResetDevice();
    runMode = Since(mark);
    PicBoot::ClosePIC(BootComm::BootPortHandle);
    BootComm::BootPortHandle = -1;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok) state.SkipWithError("the upgrade failed");
  }
  const double wireTotal = EntryWire() + wire.connect + wire.erase + wire.write + wire.runMode;
  state.counters["entry_s"] = entry;
  state.counters["entry_wire_s"] = EntryWire();
  state.counters["connect_s"] = connect;
  state.counters["connect_wire_s"] = wire.connect;
  state.counters["import_s"] = import;
  state.counters["erase_s"] = erase;
  state.counters["erase_wire_s"] = wire.erase;
  state.counters["write_s"] = write;
  state.counters["write_wire_s"] = wire.write;
  state.counters["run_mode_s"] = runMode;
  state.counters["run_mode_wire_s"] = wire.runMode;
  state.counters["wire_s"] = wireTotal;
}

// The window's own button, from the application: the whole upgrade as the user starts it.
void Window(benchmark::State& state) {
  const int rate = int(state.range(0));
  auto sim = StartController(state);
  BenchHost host;
  for (auto _ : state) {
    FormUpgradeFirmware window(host);
    // Loaded at the controller's 38400; the bootloader then runs at the row's rate.
    BootLinkSettings::BootBitRate = rate;
    const Clock::time_point start = Clock::now();
    window.CommandUpgradeFirmware_Click();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (window.StatusPanelText(1) != "Run mode is set...")
      state.SkipWithError(("the upgrade ended with " + window.StatusPanelText(1)).toStdString().c_str());
  }
}

}  // namespace

BENCHMARK(Phases)->Arg(38400)->Arg(115200)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Window)->Arg(38400)->Arg(115200)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  QTemporaryDir home;  // the data files and settings go to a private folder
  setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
