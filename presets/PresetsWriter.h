#pragma once
// Writes Presets.dx through the project's database layer: one table per model, named by
// the model, one row per tag in tag order, and the table "Units" with the columns
// 0UnitText .. 30UnitText, one row per unit code.
#include "presets/PresetsSource.h"

#include <QString>

#include <vector>

namespace PresetsWriter {

// Creates a new database at path (which must not exist) holding the given tables. A
// failure throws DatabaseError.
void WritePresets(const QString& path, const std::vector<PresetsSource::ModelTable>& models,
                  const std::vector<PresetsSource::UnitRow>& units);

}  // namespace PresetsWriter
