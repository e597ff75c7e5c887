// Start-up of the main window on the offscreen platform: construction, the load handler
// (settings, command line, menus, status strip, file-type registration) and the first show,
// until the window is exposed and the event queue is empty.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "mainwindow/MDIFormMain.h"

namespace {

void BM_StartToIdle(benchmark::State& state) {
  const QString presets = QStringLiteral(DRAVIX_BIN_DIR) + QStringLiteral("/Presets.dx");
  for (auto _ : state) {
    MDIFormMain window(presets);
    window.MDIForm_Load(QString());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not exposed");
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.windowTitle());
  }
}
BENCHMARK(BM_StartToIdle)->Unit(benchmark::kMillisecond);

// Start-up that opens a parameter file named on the command line.
void BM_StartWithFileToIdle(benchmark::State& state) {
  const QString presets = QStringLiteral(DRAVIX_BIN_DIR) + QStringLiteral("/Presets.dx");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.dx"));
  {
    ClassDravix dx(presets);
    if (dx.InitParamsFromPresetsFile(2) != 0 || dx.SaveFile(file) != 0) {
      state.SkipWithError("no parameter file");
      return;
    }
  }
  for (auto _ : state) {
    MDIFormMain window(presets);
    window.MDIForm_Load(file);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not exposed");
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.windowTitle());
  }
}
BENCHMARK(BM_StartWithFileToIdle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Private settings and desktop folders: the benchmark never touches the user's.
  QTemporaryDir home;
  for (const char* sub : {"config", "data"}) QDir(home.path()).mkpath(QString::fromLatin1(sub));
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
