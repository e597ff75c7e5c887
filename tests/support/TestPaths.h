#pragma once
// Where the build put the program's data files (Presets.dx, Firmware/) and the executables.
#include <QString>

namespace TestPaths {
inline QString BinDir() { return QStringLiteral(DRAVIX_BIN_DIR); }
inline QString SourceDir() { return QStringLiteral(DRAVIX_SOURCE_DIR); }
inline QString PresetsFile() { return BinDir() + QStringLiteral("/Presets.dx"); }
inline QString SimulatorExe() { return BinDir() + QStringLiteral("/dravix-sim"); }
}  // namespace TestPaths
