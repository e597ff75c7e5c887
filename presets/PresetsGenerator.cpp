// dravix-presets-gen OUTPUT UNITS.tsv MODEL.tsv...
// Builds Presets.dx from the presets text source. The file is written under a temporary
// name and renamed into place only when complete, so a failed run never leaves a partial
// Presets.dx behind for the program or the tests to pick up.
#include "platform/Database.h"
#include "presets/PresetsSource.h"
#include "presets/PresetsWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: dravix-presets-gen OUTPUT UNITS.tsv MODEL.tsv...\n");
  return 2;
}

void Generate(const QString& output, const QString& unitsPath, const QStringList& modelPaths) {
  std::vector<PresetsSource::ModelTable> models;
  for (const QString& path : modelPaths) models.push_back(PresetsSource::ReadModelTable(path));
  const auto units = PresetsSource::ReadUnits(unitsPath);

  const QString temporary = output + QStringLiteral(".tmp");
  QFile::remove(temporary);
  try {
    PresetsWriter::WritePresets(temporary, models, units);
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
  QFile::remove(output);
  if (!QFile::rename(temporary, output)) {
    QFile::remove(temporary);
    throw PresetsSource::SourceError(QStringLiteral("%1: cannot be written").arg(output));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return Usage();
  try {
    Generate(args[1], args[2], args.mid(3));
  } catch (const DatabaseError& e) {
    std::fprintf(stderr, "dravix-presets-gen: %s\n", qPrintable(e.Description()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dravix-presets-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
