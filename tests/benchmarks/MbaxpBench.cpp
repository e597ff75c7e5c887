// One read of 32 registers through the Modbus master control, against the simulator releasing
// each reply when its last byte would have left a wire (8N2), next to the time the same frames need on a
// wire: request (8 bytes), the 3.5-character gap, reply (69 bytes), the gap again. The
// simulator's own processor time per read (sim_cpu_ms) shows what its pacing costs it.
#include "platform/Mbaxp.h"
#include "tests/support/SimProcess.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

// Processor time a process has used so far, in milliseconds: the scheduler's own account of
// every thread's run time (/proc/<pid>/task/*/schedstat, nanoseconds), exact where the
// tick-sampled user and system times would round a short run down to nothing.
double ProcessCpuMs(pid_t pid) {
  double ns = 0.0;
  std::error_code ec;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream file(task.path() / "schedstat");
    double runNs = 0.0;
    if (file >> runNs) ns += runNs;
  }
  return ns / 1e6;
}

void BM_Read32Paced(benchmark::State& state) {
  const int deviceBaudCode = static_cast<int>(state.range(0));   // 2 = 9600, 4 = 38400
  const int16_t controlBaudCode = deviceBaudCode == 2 ? 5 : 8;
  const int baud = deviceBaudCode == 2 ? 9600 : 38400;
  SimProcess sim({"--model", "2", "--pace", "--baud", QString::number(deviceBaudCode),
                  "--parity", "1"},
                 1);
  if (!sim.Running()) {
    state.SkipWithError("simulator did not start");
    return;
  }
  Mbaxp m;
  m.SetComPort(1);
  m.SetBaudRate(controlBaudCode);
  m.SetParity(0);
  m.SetStopBits(1);
  m.SetDataBits(1);
  if (!m.OpenPort() || !m.DefineReadRequest(1, 1, 1, 32, 0)) {
    state.SkipWithError("port did not open");
    return;
  }
  int64_t failures = 0;
  std::map<int, int64_t> byCode;
  const double simCpuBefore = ProcessCpuMs(sim.Pid());
  for (auto _ : state) {
    m.ExecuteRequest(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m.RequestBusy(1) && std::chrono::steady_clock::now() < deadline) {
    }
    if (m.RequestBusy(1)) {
      state.SkipWithError("a read did not end");
      break;
    }
    if (const int16_t code = m.RequestResult(1)) {
      ++failures;
      ++byCode[code];
    }
    QCoreApplication::processEvents();
  }
  state.counters["sim_cpu_ms"] = benchmark::Counter(ProcessCpuMs(sim.Pid()) - simCpuBefore,
                                                    benchmark::Counter::kAvgIterations);
  for (const auto& [code, n] : byCode) state.counters["code" + std::to_string(code)] = n;
  constexpr double kChars = 8 + 3.5 + (5 + 2 * 32) + 3.5;
  state.counters["wire_ms"] = kChars * 11 * 1000.0 / baud;
  state.counters["failures"] = static_cast<double>(failures);
  state.counters["baud"] = baud;
}
BENCHMARK(BM_Read32Paced)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
