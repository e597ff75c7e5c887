// The model's hot paths on the build's Presets.dx: display text of a whole table (the
// parameter list formats every row every 100 ms) and saving and opening a full file.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "model/ClassDravix.h"
#include "model/Global.h"

namespace {

const QString kPresets = QStringLiteral(DRAVIX_BIN_DIR "/Presets.dx");

// Benchmarks must never wait on a dialog.
struct QuietMessages {
  QuietMessages() {
    Global::SetMessageHandler([](const Global::MessageRecord& m) {
      fprintf(stderr, "%s\n", qPrintable(m.Prompt));
      return int32_t(Global::IdOk);
    });
  }
} quiet;

// Loads `model` from the presets; false (and the benchmark skipped) when it does not load.
bool Load(benchmark::State& state, ClassDravix& dx, int16_t model) {
  if (dx.InitParamsFromPresetsFile(model) == 0) return true;
  state.SkipWithError("Presets.dx does not load");
  return false;
}

void BM_FormatRawWholeTable(benchmark::State& state) {
  ClassDravix dx(kPresets);
  const int16_t model = int16_t(state.range(0));
  if (!Load(state, dx, model)) return;
  size_t chars = 0;
  for (auto _ : state) {
    for (int16_t t = 0; t < dx.ParamCount(); ++t) chars += size_t(dx.FormatRaw(dx.ParamValue(t), t).size());
    benchmark::DoNotOptimize(chars);
  }
  state.counters["tags"] = dx.ParamCount();
  state.SetLabel(dx.ModelTableNames(model).toStdString());
}
BENCHMARK(BM_FormatRawWholeTable)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void BM_SaveFile(benchmark::State& state) {
  QTemporaryDir dir;
  ClassDravix dx(kPresets);
  if (!Load(state, dx, 2)) return;
  const QString path = dir.filePath(QStringLiteral("pid.dx"));
  for (auto _ : state) {
    if (dx.SaveFile(path) != 0) state.SkipWithError("save failed");
  }
  state.counters["tags"] = dx.ParamCount();
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_OpenFile(benchmark::State& state) {
  QTemporaryDir dir;
  ClassDravix dx(kPresets);
  if (!Load(state, dx, 2)) return;
  const QString path = dir.filePath(QStringLiteral("pid.dx"));
  if (dx.SaveFile(path) != 0) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (dx.OpenFile(path) != 0) state.SkipWithError("open failed");
  }
  state.counters["tags"] = dx.ParamCount();
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
