#pragma once
// The built Presets.dx read back through the database layer, the way the model load reads
// it: each model table by row position, the 13 columns by name, and the unit texts.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct PresetRow {
  int Tag = 0;
  int32_t Min = 0, Max = 0, Preset = 0, Value = 0;
  bool ReadOnly = false, Signed = false;
  QString Name, Group;
  int Units = 0, DecimalPlaces = 0;
  bool DestinationType = false, SourceType = false, IcrType = false;
};

// The four models, their table names and the tag of their parameter-count row.
struct ModelInfo {
  int Model;
  QString Name;
  int CountTag;
  int LastTagAtLeast;  // the highest tag the rest of the program reads on this model
};
const std::vector<ModelInfo>& Models();
bool IsBaseHardware(int model);  // models 1 to 3

struct ModelPresets {
  ModelInfo Info;
  std::vector<PresetRow> Rows;
  const PresetRow& operator[](int tag) const { return Rows.at(size_t(tag)); }
  int Count() const { return int(Rows.size()); }
  bool Has(int tag) const { return tag >= 0 && tag < Count(); }
};

constexpr int UnitEntries = 31;
using UnitRow = std::array<QString, UnitEntries>;  // empty = Null cell

// Unit-code classes of the display.
bool IsSuffixUnit(int code);
bool IsLookupUnit(int code);

struct BuiltPresets {
  QString Error;  // why the file could not be read; empty when it was
  std::vector<ModelPresets> Models;  // in the order of Models()
  std::vector<UnitRow> Units;
  const ModelPresets& Model(int model) const { return Models.at(size_t(model - 1)); }
};

// Presets.dx of the build, read once.
const BuiltPresets& Built();
// Reads any presets file (the generator tests read their own outputs).
BuiltPresets ReadPresetsFile(const QString& path);
