// The online link's timing against the simulator releasing each reply at its wire time
// (8N2, model 2: 269 polled registers in 9 blocks), through the real main window:
//  - the full-table refresh period (one block's completion to its next), next to the time the
//    same frames need on a wire (request, 3.5-character gap, reply, gap, per block) or the
//    300 ms block interval where the wire is faster;
//  - the latency from an edit's assignment to the start of its write frame while polling,
//    next to the longest transaction that can already be on the wire (a 32-register read).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include <signal.h>

#include "mainwindow/MDIFormMain.h"
#include "model/Global.h"
#include "platform/Mbaxp.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr double kBitsPerChar = 11;  // 8N2
constexpr double kGap = 3.5;

double CharsOfRead(int count) { return 8 + kGap + (5 + 2 * count) + kGap; }
double CharsOfWrite() { return 8 + kGap + 8 + kGap; }
double Ms(double chars, int baud) { return chars * kBitsPerChar * 1000.0 / baud; }

bool PumpUntil(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// The main window online and polling the simulator at the device baud code.
struct OnlineRig {
  explicit OnlineRig(int deviceBaudCode)
      : sim({"--model", "2", "--pace", "--baud", QString::number(deviceBaudCode), "--parity",
             "1"},
            1),
        window(TestPaths::PresetsFile()) {
    window.MDIForm_Load(QString());
    window.BaudRateCode = int16_t(deviceBaudCode);
    window.Mbaxp1()->SetBaudRate(window.GetMbaxpBaudRate(window.BaudRateCode));
    clock.start();
    QObject::connect(window.Mbaxp1(), &Mbaxp::RequestComplete,
                     [this](int16_t id) { completions.push_back({id, clock.nsecsElapsed()}); });
    QObject::connect(window.Mbaxp1(), &Mbaxp::RequestError,
                     [this](int16_t id, int16_t code) { ++errors[code], (void)id; });
    if (!sim.Running()) return;
    bool readFlag = true;  // no question
    window.GoOnline(readFlag);
    ok = PumpUntil([this] {
      return window.DX.Model() == 2 && window.DX.Scanlist().NumberOfReadScans() == 9 &&
             LastOf(7) >= 0;
    });
  }

  // When request id last completed (ns), -1 for never.
  qint64 LastOf(int16_t id) const {
    for (auto it = completions.rbegin(); it != completions.rend(); ++it)
      if (it->id == id) return it->at;
    return -1;
  }

  struct Completion {
    int16_t id;
    qint64 at;
  };
  SimProcess sim;
  MDIFormMain window;
  QElapsedTimer clock;
  std::vector<Completion> completions;
  std::map<int, int64_t> errors;
  bool ok = false;
};

void Report(benchmark::State& state, const OnlineRig& rig, const std::vector<double>& ms) {
  for (const auto& [code, n] : rig.errors) state.counters["code" + std::to_string(code)] = double(n);
  if (ms.empty()) return;
  state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_ms"] = sorted[sorted.size() / 2];
}

void BM_FullTableRefresh(benchmark::State& state) {
  const int code = int(state.range(0));  // 2 = 9600, 4 = 38400
  const int baud = code == 2 ? 9600 : 38400;
  OnlineRig rig(code);
  if (!rig.ok) {
    state.SkipWithError("not polling");
    return;
  }
  std::vector<double> periods;
  for (auto _ : state) {
    const qint64 from = rig.LastOf(7);
    if (!PumpUntil([&] { return rig.LastOf(7) > from; })) {
      state.SkipWithError("block 0 stopped completing");
      break;
    }
    const double ms = double(rig.LastOf(7) - from) / 1e6;
    periods.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  double wireChars = 0;
  for (int16_t i = 0; i < rig.window.DX.Scanlist().NumberOfReadScans(); ++i)
    wireChars += CharsOfRead(rig.window.DX.Scanlist().Item(i, 1));
  const double wireMs = Ms(wireChars, baud);
  state.counters["wire_ms"] = wireMs;
  state.counters["target_ms"] = 1.10 * std::max(wireMs, 300.0);
  state.counters["baud"] = baud;
  Report(state, rig, periods);
}
BENCHMARK(BM_FullTableRefresh)->Arg(2)->Arg(4)->Iterations(30)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_EditToWriteFrame(benchmark::State& state) {
  const int code = int(state.range(0));
  const int baud = code == 2 ? 9600 : 38400;
  OnlineRig rig(code);
  if (!rig.ok) {
    state.SkipWithError("not polling");
    return;
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pause(0, 300);
  const double writeMs = Ms(CharsOfWrite(), baud);
  std::vector<double> latencies;
  int32_t value = 1000;
  for (auto _ : state) {
    // An edit at an arbitrary moment of the polling.
    const qint64 until = rig.clock.nsecsElapsed() + qint64(pause(random)) * 1000000;
    PumpUntil([&] { return rig.clock.nsecsElapsed() >= until; });
    const qint64 assigned = rig.clock.nsecsElapsed();
    rig.window.DX.SetParamValue(145, value = value == 1000 ? 2000 : 1000);
    if (!PumpUntil([&] { return rig.LastOf(0) > assigned; })) {
      state.SkipWithError("the write did not complete");
      break;
    }
    // The write frame started one write transaction before its completion.
    const double ms = double(rig.LastOf(0) - assigned) / 1e6 - writeMs;
    latencies.push_back(ms);
    state.SetIterationTime(std::max(ms, 0.0) / 1000.0);
  }
  state.counters["longest_transaction_ms"] = Ms(CharsOfRead(32), baud);
  state.counters["write_ms"] = writeMs;
  state.counters["baud"] = baud;
  Report(state, rig, latencies);
}
BENCHMARK(BM_EditToWriteFrame)->Arg(2)->Arg(4)->Iterations(60)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Going offline while an edit's write is on its way to a slave that does not answer (the
// model names address 9; the simulator is slave 1), at 38400 baud:
//  arg 0: the controller goes on answering the polls; timed from the moment the write's
//         frame is on the wire;
//  arg 1: it falls silent (stopped, as a controller whose cable was pulled) once the write's
//         frame is on the wire; timed from that moment;
//  arg 2: it falls silent before the edit, so the write may queue behind a poll that gets no
//         reply and the line's drain after it; timed from the edit.
// offline_ms is how long GoOffline blocks the windows, counted from that moment; write_ms how
// long the write stays busy from it.
void BM_GoOfflineWithAWriteOnTheWire(benchmark::State& state) {
  const int mode = int(state.range(0));
  OnlineRig rig(4);  // 38400, 8N2
  if (!rig.ok) {
    state.SkipWithError("not polling");
    return;
  }
  Mbaxp& m = *rig.window.Mbaxp1();
  ClassDravix& dx = rig.window.DX;
  const auto onWire = [&] {
    if (!m.RequestBusy(ClassDravix::SingleWriteRequest)) return false;
    for (int16_t i = 0; i < dx.Scanlist().NumberOfReadScans(); ++i)
      if (m.RequestBusy(int16_t(7 + i))) return false;
    return true;
  };
  // The refused write's "Error writing parameter 145" is answered at once.
  const Global::MessageHandler previous =
      Global::SetMessageHandler([](const Global::MessageRecord&) { return Global::IdOk; });
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pause(0, 300);
  std::vector<double> offline, busy;
  int32_t value = 1000;
  for (auto _ : state) {
    if (!m.PortOpen()) {
      const qint64 from = rig.clock.nsecsElapsed();
      bool readFlag = true;
      rig.window.GoOnline(readFlag);
      if (!PumpUntil([&] { return rig.LastOf(7) > from; })) {
        state.SkipWithError("not polling again");
        break;
      }
    }
    // The model names an absent slave, held pending so that no poll puts the device's back.
    dx.SetWriteAllPending(true);
    dx.SetParamValue(ClassDravix::TagNodeAddress, 9);
    dx.SetWriteAllPending(false);
    dx.SetParamWritePending(ClassDravix::TagNodeAddress, true);
    if (mode == 2) {
      // At an arbitrary moment of the polling.
      const qint64 until = rig.clock.nsecsElapsed() + qint64(pause(random)) * 1000000;
      PumpUntil([&] { return rig.clock.nsecsElapsed() >= until; });
      kill(rig.sim.Pid(), SIGSTOP);
    }

    const qint64 assigned = rig.clock.nsecsElapsed();
    dx.SetParamValue(145, value = value == 1000 ? 2000 : 1000);
    if (mode != 2) {
      while (!onWire() && m.RequestBusy(ClassDravix::SingleWriteRequest)) {
      }
    }
    const qint64 from = mode == 2 ? assigned : rig.clock.nsecsElapsed();
    if (mode == 1) kill(rig.sim.Pid(), SIGSTOP);
    qint64 writeEnd = -1;
    std::thread watch([&] {
      while (m.RequestBusy(ClassDravix::SingleWriteRequest)) std::this_thread::yield();
      writeEnd = rig.clock.nsecsElapsed();
    });
    rig.window.GoOffline();
    const qint64 offlineEnd = rig.clock.nsecsElapsed();
    watch.join();
    if (mode != 0) kill(rig.sim.Pid(), SIGCONT);
    const double ms = double(offlineEnd - from) / 1e6;
    offline.push_back(ms);
    busy.push_back(double(writeEnd - from) / 1e6);
    state.SetIterationTime(ms / 1000.0);
  }
  Global::SetMessageHandler(previous);
  if (offline.empty()) return;
  std::sort(offline.begin(), offline.end());
  std::sort(busy.begin(), busy.end());
  state.counters["offline_min_ms"] = offline.front();
  state.counters["offline_median_ms"] = offline[offline.size() / 2];
  state.counters["offline_max_ms"] = offline.back();
  state.counters["write_median_ms"] = busy[busy.size() / 2];
  state.counters["write_max_ms"] = busy.back();
  // The reply time-out at this line: 12 characters on the wire and 250 ms of turnaround.
  state.counters["reply_timeout_ms"] = Ms(12, 38400) + 250.0;
}
BENCHMARK(BM_GoOfflineWithAWriteOnTheWire)->Arg(0)->Arg(1)->Arg(2)->Iterations(20)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A window without a display, and settings in a folder of their own.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
