// Cost of one refresh tick of each checkout window over a full model of its hardware (the
// DX5200-PID and the DX5210-TPX of the build's Presets.dx), when nothing changed and when
// every value the window shows changed since the previous tick.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "checkout/FormCheckout.h"
#include "checkout/FormCheckoutTpx.h"
#include "model/ClassDravix.h"

namespace {

template <class Form>
struct Window {
  explicit Window(int16_t model) : dx(QStringLiteral(DRAVIX_BIN_DIR "/Presets.dx")) {
    if (dx.InitParamsFromPresetsFile(model) != 0) std::abort();
    form = std::make_unique<Form>(dx);
    form->show();
    // The opening runs from the event loop.
    QElapsedTimer limit;
    limit.start();
    while (!form->TimerUpate->isActive()) {
      if (limit.elapsed() > 10000) std::abort();
      QCoreApplication::processEvents();
    }
    form->TimerUpate->stop();
    form->TimerUpate_Timer();  // the pictures and texts of the first tick
  }
  ClassDravix dx;
  std::unique_ptr<Form> form;
};

// The tags each window shows.
const std::vector<int16_t> kBaseTags = {17, 18, 19, 20, 53, 54, 55, 56, 66, 98, 99, 120, 121, 122, 140, 141};
const std::vector<int16_t> kTpxTags = {25, 26, 27, 28, 34, 35, 36, 37, 46, 47, 48, 49, 55, 56,
                                       61, 62, 68, 69, 87, 88, 89, 90, 102, 103, 104, 105};

template <class Form>
void TickNothingChanged(benchmark::State& state, int16_t model) {
  Window<Form> w(model);
  for (auto _ : state) w.form->TimerUpate_Timer();
}

// painted: the repaint the tick asks for (texts, bars and pictures drawn into the window's
// backing store on the offscreen platform) is timed with it.
template <class Form>
void TickEveryValueChanged(benchmark::State& state, int16_t model, const std::vector<int16_t>& tags,
                           bool painted) {
  Window<Form> w(model);
  QCoreApplication::processEvents();
  int32_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Alternating values: every text, bar, lamp and switch the window shows changes.
    step ^= 1;
    for (int16_t tag : tags) w.dx.ParamUpdate(tag, step ? 1 + tag : 0);
    state.ResumeTiming();
    w.form->TimerUpate_Timer();
    if (painted) QCoreApplication::processEvents();
  }
  state.counters["tags"] = double(tags.size());
}

void BM_BaseTickNothingChanged(benchmark::State& state) { TickNothingChanged<FormCheckout>(state, 2); }
void BM_BaseTickEveryValueChanged(benchmark::State& state) {
  TickEveryValueChanged<FormCheckout>(state, 2, kBaseTags, false);
}
void BM_BaseTickEveryValueChangedPainted(benchmark::State& state) {
  TickEveryValueChanged<FormCheckout>(state, 2, kBaseTags, true);
}
void BM_TpxTickNothingChanged(benchmark::State& state) { TickNothingChanged<FormCheckoutTpx>(state, 4); }
void BM_TpxTickEveryValueChanged(benchmark::State& state) {
  TickEveryValueChanged<FormCheckoutTpx>(state, 4, kTpxTags, false);
}
void BM_TpxTickEveryValueChangedPainted(benchmark::State& state) {
  TickEveryValueChanged<FormCheckoutTpx>(state, 4, kTpxTags, true);
}
BENCHMARK(BM_BaseTickNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaseTickEveryValueChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaseTickEveryValueChangedPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TpxTickNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TpxTickEveryValueChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TpxTickEveryValueChangedPainted)->Unit(benchmark::kMicrosecond);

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
