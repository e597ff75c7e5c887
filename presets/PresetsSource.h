#pragma once
// The presets text source: one tab-separated file per model (a row per tag) and units.tsv
// (unit texts). Reading checks what the model load relies on, so a faulty source stops the
// build with the file and line instead of producing a Presets.dx that fails to load.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace PresetsSource {

// A source file that cannot be turned into a presets table; the text names file and line.
class SourceError : public std::runtime_error {
 public:
  explicit SourceError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The columns of a model table, in the order the source and the database hold them.
struct ParamRow {
  int16_t Tag = 0;
  QString Name;
  QString Group;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Preset = 0;
  int32_t Value = 0;
  int16_t Units = 0;
  int16_t DecimalPlaces = 0;
  bool ReadOnly = false;
  bool Signed = false;
  bool DestinationType = false;
  bool SourceType = false;
  bool IcrType = false;
};

struct ModelTable {
  QString Name;  // the table name: the model's name, taken from the file name
  std::vector<ParamRow> Rows;
};

constexpr int UnitEntries = 31;  // entries 0..30 of every unit code

// The longest parameter name a table may hold: a parameter file stores names in a field of
// this size, so a longer name would make every save of that model fail.
constexpr int NameSize = 40;
using UnitRow = std::array<std::optional<QString>, UnitEntries>;

// The header line every model file starts with (after its comments).
QString ModelHeader();

// The tag whose row holds the parameter count of the named model table (12, or 18 on the
// second hardware).
int CountTag(const QString& modelName);

// Reads a model file; the table takes the file's base name ("DX5200-HVL.tsv" ->
// "DX5200-HVL"). Tags must run 0, 1, 2 ... and the count row must hold the row count.
ModelTable ReadModelTable(const QString& path);

// Reads units.tsv: one row per unit code from 0 to the highest code listed.
std::vector<UnitRow> ReadUnits(const QString& path);

}  // namespace PresetsSource
