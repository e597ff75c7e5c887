/*
 * Reads a presets database back into plain rows for the tests. Models() names the table of each
 * model. ReadPresetsFile reads those tables in that order, then the Units table, and reports a
 * DatabaseError as Error text instead of throwing. Built() reads the build's file once and keeps
 * the result for the whole run.
 */
#include "tests/presets/PresetsTables.h"

#include "model/RecordValues.h"
#include "platform/Database.h"
#include "tests/support/TestPaths.h"

#include <QSet>

const std::vector<ModelInfo>& Models() {
  static const std::vector<ModelInfo> models = {
      {1, QStringLiteral("DX5200-HVL"), 12, 180},
      {2, QStringLiteral("DX5200-PID"), 12, 269},
      {3, QStringLiteral("DX5200-WNDL"), 12, 269},
      {4, QStringLiteral("DX5210-TPX"), 18, 144},
  };
  return models;
}

// Model 4 falls outside the range, so it is not base hardware.
bool IsBaseHardware(int model) { return model >= 1 && model <= 3; }

// The suffix and lookup sets don't overlap and together cover codes 1 to 26; code 0 and codes
// above 26 are in neither.
bool IsSuffixUnit(int code) {
  static const QSet<int> codes = {1, 3, 9, 10, 12, 25};
  return codes.contains(code);
}

bool IsLookupUnit(int code) {
  return code == 2 || (code >= 4 && code <= 8) || code == 11 || (code >= 13 && code <= 24) ||
         code == 26;
}

namespace {

using namespace RecordValues;

ModelPresets ReadModel(Database& db, const ModelInfo& info) {
  ModelPresets model{info, {}};
  auto rs = db.OpenSnapshot(info.Name);
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    PresetRow row;
    // Tag is the row's position as the snapshot reports it, which operator[] and Has use as the
    // index into Rows.
    row.Tag = int(rs->AbsolutePosition());
    row.Min = ReadInt32(*rs, QStringLiteral("Min"));
    row.Max = ReadInt32(*rs, QStringLiteral("Max"));
    row.Preset = ReadInt32(*rs, QStringLiteral("Preset"));
    row.Value = ReadInt32(*rs, QStringLiteral("Value"));
    row.ReadOnly = ReadBool(*rs, QStringLiteral("ReadOnly"));
    row.Signed = ReadBool(*rs, QStringLiteral("Signed"));
    row.Name = ReadText(*rs, QStringLiteral("Name"));
    row.Group = ReadText(*rs, QStringLiteral("Group"));
    row.Units = ReadInt16(*rs, QStringLiteral("Units"));
    row.DecimalPlaces = ReadInt16(*rs, QStringLiteral("DecimalPlaces"));
    row.DestinationType = ReadBool(*rs, QStringLiteral("DestinationType"));
    row.SourceType = ReadBool(*rs, QStringLiteral("SourceType"));
    row.IcrType = ReadBool(*rs, QStringLiteral("IcrType"));
    model.Rows.push_back(row);
  }
  return model;
}

std::vector<UnitRow> ReadUnits(Database& db) {
  std::vector<UnitRow> units;
  auto rs = db.OpenSnapshot(QStringLiteral("Units"));
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    UnitRow row;
    for (int e = 0; e < UnitEntries; ++e) {
      const QString column = QString::number(e) + QStringLiteral("UnitText");
      // A Null cell leaves its entry empty, so columns "0UnitText" to "30UnitText" map to entries
      // 0 to 30.
      if (!rs->IsNull(column)) row[size_t(e)] = rs->Value(column).toString();
    }
    units.push_back(row);
  }
  return units;
}

}  // namespace

BuiltPresets ReadPresetsFile(const QString& path) {
  BuiltPresets built;
  try {
    auto db = Database::Open(path, true);
    // If a table fails partway, Models keeps the tables read before it, and Error is set.
    for (const ModelInfo& info : Models()) built.Models.push_back(ReadModel(*db, info));
    built.Units = ReadUnits(*db);
  } catch (const DatabaseError& e) {
    built.Error = path + QStringLiteral(": ") + e.Description();
  }
  return built;
}

const BuiltPresets& Built() {
  // A failed read is kept as well and never retried.
  static const BuiltPresets built = ReadPresetsFile(TestPaths::PresetsFile());
  return built;
}
