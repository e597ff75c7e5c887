// Making a model current from the presets file.
#include "model/ClassDravix.h"
#include "model/DravixHost.h"
#include "model/Global.h"
#include "model/RecordValues.h"
#include "platform/Database.h"

using namespace RecordValues;

// Fills data without touching the current model. The stage records how far reading got, so the
// caller can decide what to keep after a throw.
void ClassDravix::ReadPresets(int16_t model, PresetsData& data, PresetsStage& stage) const {
  stage = PresetsStage::NotOpened;
  auto db = Database::Open(presetsPath_, true);
  const QString tableName = ModelTableNames(model);
  if (tableName.isEmpty())
    throw DatabaseError(QStringLiteral("The presets file has no table for model %1.").arg(model));
  auto rs = db->OpenSnapshot(tableName);
  stage = PresetsStage::TableOpened;
  rs->MoveFirst();
  // The row that lies TotalParametersOf(model) rows past the first holds the parameter count in
  // its Value column.
  rs->Move(TotalParametersOf(model));
  const int16_t count = ReadInt16(*rs, QStringLiteral("Value"));
  if (count < 1)
    throw DatabaseError(
        QStringLiteral("The parameter count %1 in table '%2' is below 1.").arg(count).arg(tableName));
  data.Count = count;
  // Entries are default-built before filling, so a throw part-way leaves the rest at their
  // defaults.
  data.Table.assign(size_t(count), Param());
  stage = PresetsStage::TableCreated;
  rs->MoveFirst();
  // Row t fills entry t. A table with fewer rows than count throws at the first missing row.
  for (int16_t t = 0; t < count; ++t) {
    if (rs->IsEOF())
      throw DatabaseError(QStringLiteral("Table '%1' holds %2 rows, fewer than its parameter count %3.")
                              .arg(tableName)
                              .arg(rs->RecordCount())
                              .arg(count));
    Param& p = data.Table[size_t(t)];
    p.Min = ReadInt32(*rs, QStringLiteral("Min"));
    p.Max = ReadInt32(*rs, QStringLiteral("Max"));
    p.Preset = ReadInt32(*rs, QStringLiteral("Preset"));
    p.Value = ReadInt32(*rs, QStringLiteral("Value"));
    p.ReadOnly = ReadBool(*rs, QStringLiteral("ReadOnly"));
    p.Signed = ReadBool(*rs, QStringLiteral("Signed"));
    p.Name = ReadText(*rs, QStringLiteral("Name"));
    p.Group = ReadText(*rs, QStringLiteral("Group"));
    p.Units = ReadInt16(*rs, QStringLiteral("Units"));
    p.DecimalPlaces = ReadInt16(*rs, QStringLiteral("DecimalPlaces"));
    p.DestinationType = ReadBool(*rs, QStringLiteral("DestinationType"));
    p.SourceType = ReadBool(*rs, QStringLiteral("SourceType"));
    p.IcrType = ReadBool(*rs, QStringLiteral("IcrType"));
    rs->MoveNext();
  }
  rs->Close();

  auto units = db->OpenSnapshot(QStringLiteral("Units"));
  if (units->RecordCount() < 1) throw DatabaseError(QStringLiteral("The table 'Units' holds no rows."));
  units->MoveLast();
  // The row count is taken as the last row's position plus one.
  const int64_t rows = units->AbsolutePosition() + 1;
  if (rows > INT16_MAX) throw DatabaseError(QStringLiteral("The table 'Units' holds too many rows."));
  // Each unit row gets UnitEntries empty texts, and a null cell leaves its text empty.
  data.UnitTexts.assign(size_t(rows), std::vector<QString>(size_t(UnitEntries)));
  units->MoveFirst();
  for (int64_t row = 0; row < rows; ++row) {
    for (int e = 0; e < UnitEntries; ++e) {
      // Columns are named by entry number, so entry 3 reads the column "3UnitText".
      const QVariant cell = units->Value(QStringLiteral("%1UnitText").arg(e));
      if (!cell.isNull()) data.UnitTexts[size_t(row)][size_t(e)] = cell.toString();
    }
    units->MoveNext();
  }
  units->Close();
  db->Close();
  stage = PresetsStage::Complete;
}

bool ClassDravix::CommitPresets(int16_t model, PresetsData&& data) {
  TableReplaced();
  model_ = model;
  paramCount_ = data.Count;
  table_ = std::move(data.Table);
  unitTextTable_ = std::move(data.UnitTexts);
  // Without a host there is no window to notify, and the load counts as done.
  if (!host_) return true;
  host_->ModelLoaded(model_);
  try {
    // The new table is already current when this throws. Only the return value reports the
    // failure.
    host_->NewModelDefined();
  } catch (const std::exception& e) {
    Global::ShowMessage(QString::fromStdString(e.what()), Global::MbOk);
    return false;
  }
  return true;
}

int16_t ClassDravix::InitParamsFromPresetsFile(int16_t Model) {
  // Returns 1 for a model number beyond those defined, 2 for a failed read or notify, and 0 on
  // success.
  if (Model > modelsDefined_) return 1;
  PresetsData data;
  PresetsStage stage = PresetsStage::NotOpened;
  try {
    ReadPresets(Model, data, stage);
  } catch (const DatabaseError& e) {
    // Nothing is rolled back: once the model's table is open the model is current, and a
    // re-created table stays as far as it was filled; the window is not told.
    if (stage != PresetsStage::NotOpened) {
      TableReplaced();
      model_ = Model;
    }
    // Only a created table is kept, possibly part-filled. The unit texts are not kept.
    if (stage == PresetsStage::TableCreated) {
      paramCount_ = data.Count;
      table_ = std::move(data.Table);
    }
    Global::ShowMessage(e.Description(), Global::MbOk);
    return 2;
  }
  return CommitPresets(Model, std::move(data)) ? 0 : 2;
}
