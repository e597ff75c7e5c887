// Cost of one refresh tick of the parameters window over the full model-2 list (every tag
// of the DX5200-PID listed, the build's Presets.dx), when nothing changed and when the
// values of the listed rows all changed since the previous tick.
#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "editor/FormParameters.h"
#include "model/ClassDravix.h"

namespace {

struct Window {
  Window() : dx(QStringLiteral(DRAVIX_BIN_DIR "/Presets.dx")) {
    if (dx.InitParamsFromPresetsFile(2) != 0) std::abort();
    form = std::make_unique<FormParameters>(dx);
    form->show();
    form->TimerUpdate->stop();
    form->TimerUpdate_Timer();  // the marks and colours of the first tick
    form->TimerUpdate->stop();
  }
  ClassDravix dx;
  std::unique_ptr<FormParameters> form;
};

void BM_TickNothingChanged(benchmark::State& state) {
  Window w;
  for (auto _ : state) w.form->TimerUpdate_Timer();
  w.form->TimerUpdate->stop();
  state.counters["rows"] = w.dx.ParamCount();
}
BENCHMARK(BM_TickNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_TickEveryValueChanged(benchmark::State& state) {
  Window w;
  // Selectors and the run-status reference keep their values, so that no link loops and
  // the run-mode rule keeps its tag; every other value flips its lowest bit each tick.
  const std::set<int16_t> keep = {15, 16, 41, 42, 43, 44, 65, 90, 91, 193, 254, 255, 256, 257};
  for (auto _ : state) {
    state.PauseTiming();
    for (int16_t tag = 0; tag < w.dx.ParamCount(); ++tag)
      if (!keep.count(tag) && !w.dx.ParamDestinationType(tag))
        w.dx.ParamUpdate(tag, w.dx.ParamValue(tag) ^ 1);
    state.ResumeTiming();
    w.form->TimerUpdate_Timer();
  }
  w.form->TimerUpdate->stop();
  state.counters["rows"] = w.dx.ParamCount();
}
BENCHMARK(BM_TickEveryValueChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
