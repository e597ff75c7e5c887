/*
 * Builds the presets database from tables already read and checked. WritePresets creates the file,
 * opens one transaction, writes each model table through WriteModel and then the units table
 * through WriteUnits, and commits. Each writer first creates its table from a field list, then
 * opens it and adds one record per source row (AddNew, SetValue, Update) before closing it. Rows
 * are added in the order the vectors hold them.
 */
#include "presets/PresetsWriter.h"

#include "platform/Database.h"

namespace PresetsWriter {
namespace {

using PresetsSource::ModelTable;
using PresetsSource::ParamRow;
using PresetsSource::UnitRow;

// Field list of a model table. Name is the only field given a size (NameSize); the rest pass 0.
// The field order here differs from ParamRow's member order: Name and Group come after Signed.
TableDef ModelTableDef(const QString& name) {
  using T = FieldType;
  return TableDef{name,
                  {{QStringLiteral("Tag"), T::Integer16, 0},
                   {QStringLiteral("Min"), T::Integer32, 0},
                   {QStringLiteral("Max"), T::Integer32, 0},
                   {QStringLiteral("Preset"), T::Integer32, 0},
                   {QStringLiteral("Value"), T::Integer32, 0},
                   {QStringLiteral("ReadOnly"), T::Integer16, 0},
                   {QStringLiteral("Signed"), T::Integer16, 0},
                   {QStringLiteral("Name"), T::Text, PresetsSource::NameSize},
                   {QStringLiteral("Group"), T::Text, 0},
                   {QStringLiteral("Units"), T::Integer16, 0},
                   {QStringLiteral("DecimalPlaces"), T::Integer16, 0},
                   {QStringLiteral("DestinationType"), T::Integer16, 0},
                   {QStringLiteral("SourceType"), T::Integer16, 0},
                   {QStringLiteral("IcrType"), T::Integer16, 0}}};
}

// Entry 0 gives "0UnitText" and entry 30 gives "30UnitText". WriteUnits uses this both to define
// and to fill the columns, so the two stay in step.
QString UnitColumn(int entry) { return QString::number(entry) + QStringLiteral("UnitText"); }

void WriteModel(Database& db, const ModelTable& table) {
  db.CreateTable(ModelTableDef(table.Name));
  auto rs = db.OpenTable(table.Name);
  for (const ParamRow& row : table.Rows) {
    rs->AddNew();
    // The 16-bit and boolean members are widened to int for SetValue, so true is stored as 1 and
    // false as 0.
    rs->SetValue(QStringLiteral("Tag"), int(row.Tag));
    rs->SetValue(QStringLiteral("Min"), row.Min);
    rs->SetValue(QStringLiteral("Max"), row.Max);
    rs->SetValue(QStringLiteral("Preset"), row.Preset);
    rs->SetValue(QStringLiteral("Value"), row.Value);
    rs->SetValue(QStringLiteral("ReadOnly"), int(row.ReadOnly));
    rs->SetValue(QStringLiteral("Signed"), int(row.Signed));
    rs->SetValue(QStringLiteral("Name"), row.Name);
    rs->SetValue(QStringLiteral("Group"), row.Group);
    rs->SetValue(QStringLiteral("Units"), int(row.Units));
    rs->SetValue(QStringLiteral("DecimalPlaces"), int(row.DecimalPlaces));
    rs->SetValue(QStringLiteral("DestinationType"), int(row.DestinationType));
    rs->SetValue(QStringLiteral("SourceType"), int(row.SourceType));
    rs->SetValue(QStringLiteral("IcrType"), int(row.IcrType));
    rs->Update();
  }
  rs->Close();
}

void WriteUnits(Database& db, const std::vector<UnitRow>& units) {
  TableDef def{QStringLiteral("Units"), {}};
  for (int e = 0; e < PresetsSource::UnitEntries; ++e)
    def.Fields.push_back({UnitColumn(e), FieldType::Text, 0});
  db.CreateTable(def);
  auto rs = db.OpenTable(def.Name);
  for (const UnitRow& row : units) {
    rs->AddNew();
    // Cells without a text stay Null: the load leaves those entries empty.
    for (int e = 0; e < PresetsSource::UnitEntries; ++e)
      if (row[size_t(e)]) rs->SetValue(UnitColumn(e), *row[size_t(e)]);
    rs->Update();
  }
  rs->Close();
}

}  // namespace

void WritePresets(const QString& path, const std::vector<ModelTable>& models,
                  const std::vector<UnitRow>& units) {
  auto db = Database::Create(path);
  // Every table is written inside one transaction, committed only after the units table. An
  // exception from any writer means CommitTrans and Close are never reached.
  db->BeginTrans();
  for (const ModelTable& table : models) WriteModel(*db, table);
  WriteUnits(*db, units);
  db->CommitTrans();
  db->Close();
}

}  // namespace PresetsWriter
