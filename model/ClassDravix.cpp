// The parameter model: construction, accessors, lookups and the write bookkeeping.
#include "model/ClassDravix.h"

#include <QCoreApplication>

#include "model/DravixHost.h"
#include "model/InitArray.h"
#include "platform/Mbaxp.h"

// Until a model load fills table_, every per-tag accessor reads 0, false or "".
ClassDravix::ClassDravix(const QString& presetsPath, DravixHost* host)
    : presetsPath_(presetsPath.isEmpty() ? DefaultPresetsPath() : presetsPath), host_(host) {
  // Indexed by model number from 0.
  InitArray::IndexedArray<QString> names;
  // Entry 0 "UNDEFINED" keeps each model number equal to its index, 1 to 4.
  InitArray::InitStringArray(names, {{QStringLiteral("UNDEFINED"), QStringLiteral("DX5200-HVL"),
                                      QStringLiteral("DX5200-PID"), QStringLiteral("DX5200-WNDL"),
                                      QStringLiteral("DX5210-TPX")}});
  modelNameTable_ = std::move(names.Items);
  model_ = 0;
  // Entry 0 is not counted: five names give 4 defined models.
  modelsDefined_ = int16_t(modelNameTable_.size() - 1);
}

ClassDravix::~ClassDravix() = default;

QString ClassDravix::DefaultPresetsPath() {
  // It needs the QCoreApplication object to exist to know the executable's directory.
  return QCoreApplication::applicationDirPath() + QStringLiteral("/Presets.dx");
}

QString ClassDravix::SoftwareVersion() {
#ifdef DRAVIX_VERSION
  // DRAVIX_VERSION, when defined for the build, must be a string literal, since QStringLiteral
  // wraps it.
  return QStringLiteral(DRAVIX_VERSION);
#else
  return QStringLiteral("1.0.0");
#endif
}

bool ClassDravix::PortOpen() const {
  // With no host, or a host with no link object, the port counts as closed.
  Mbaxp* m = host_ ? host_->Mbaxp1() : nullptr;
  return m && m->PortOpen();
}

// This returns a tag, not a count: the tag whose value holds the parameter count, 12 for models 1
// to 3 and 18 for model 4.
int16_t ClassDravix::TotalParametersOf(int16_t model) {
  if (model >= 1 && model <= 3) return TagParamCount;
  if (model == 4) return TagParamCountTpx;
  return 0;
}

int16_t ClassDravix::TotalParameters() const { return TotalParametersOf(model_); }

// The search stops at the count tag, not at the table's end: for model 1 only tags 0 to 12 are
// searched. The first match wins, and -1 means none was found.
int16_t ClassDravix::TagFromName(const QString& Name) const {
  const int16_t last = TotalParameters();
  for (int16_t t = 0; t <= last && ValidTag(t); ++t)
    if (table_[size_t(t)].Name == Name) return t;
  return -1;
}

QString ClassDravix::ModelTableNames(int16_t Index) const {
  if (Index < 0 || Index >= int16_t(modelNameTable_.size())) return QString();
  return modelNameTable_[size_t(Index)];
}

int16_t ClassDravix::ParamSource(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Source : 0; }
bool ClassDravix::ParamIcrType(int16_t Tag) const { return ValidTag(Tag) && table_[size_t(Tag)].IcrType; }
bool ClassDravix::ParamShow(int16_t Tag) const { return ValidTag(Tag) && table_[size_t(Tag)].Show; }
void ClassDravix::SetParamShow(int16_t Tag, bool NewValue) {
  if (ValidTag(Tag)) table_[size_t(Tag)].Show = NewValue;
}
bool ClassDravix::ParamSourceType(int16_t Tag) const { return ValidTag(Tag) && table_[size_t(Tag)].SourceType; }
bool ClassDravix::ParamDestinationType(int16_t Tag) const {
  return ValidTag(Tag) && table_[size_t(Tag)].DestinationType;
}
int32_t ClassDravix::ParamMin(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Min : 0; }
int32_t ClassDravix::ParamMax(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Max : 0; }
int32_t ClassDravix::ParamPreset(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Preset : 0; }
int32_t ClassDravix::ParamValue(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Value : 0; }
bool ClassDravix::ParamReadOnly(int16_t Tag) const { return ValidTag(Tag) && table_[size_t(Tag)].ReadOnly; }
bool ClassDravix::ParamSigned(int16_t Tag) const { return ValidTag(Tag) && table_[size_t(Tag)].Signed; }
bool ClassDravix::ParamWritePending(int16_t Tag) const {
  return ValidTag(Tag) && table_[size_t(Tag)].WritePending;
}
void ClassDravix::SetParamWritePending(int16_t Tag, bool NewValue) {
  if (ValidTag(Tag)) table_[size_t(Tag)].WritePending = NewValue;
}
QString ClassDravix::ParamName(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Name : QString(); }
QString ClassDravix::ParamGroup(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Group : QString(); }
int16_t ClassDravix::ParamUnits(int16_t Tag) const { return ValidTag(Tag) ? table_[size_t(Tag)].Units : 0; }
int16_t ClassDravix::ParamDecimalPlaces(int16_t Tag) const {
  return ValidTag(Tag) ? table_[size_t(Tag)].DecimalPlaces : 0;
}

// Both indexes are range-checked: Value must be 0 to 30.
QString ClassDravix::ParamLookUp(int16_t UnitCode, int16_t Value) const {
  if (UnitCode < 0 || UnitCode >= UnitCodeCount() || Value < 0 || Value >= UnitEntries) return QString();
  return unitTextTable_[size_t(UnitCode)][size_t(Value)];
}

// The user-defined unit is entry 0 of unit code 10. It is ignored while the unit table has 10 rows
// or fewer.
void ClassDravix::DefineUserUnits(const QString& NewUserUnits) {
  if (UserUnitsCode < UnitCodeCount()) unitTextTable_[size_t(UserUnitsCode)][0] = NewUserUnits;
}

// Models 2 and 3 go through a reference: if tag 193 holds 200, the device is in run mode when tag
// 200 is non-zero. A reference outside the table reads as not running.
bool ClassDravix::InRunMode() const {
  switch (model_) {
    case 1: return ParamValue(TagRunStatus) != 0;
    case 2:
    case 3: {
      const int32_t ref = ParamValue(TagRunStatusRef);
      return ref >= 0 && ref <= INT16_MAX && ValidTag(int16_t(ref)) && ParamValue(int16_t(ref)) != 0;
    }
    default: return false;
  }
}

// The scan starts at tag 1, so tag 0 is never returned. It gives the lowest pending tag, or -1.
int16_t ClassDravix::NextWritePending() const {
  for (int16_t t = 1; ValidTag(t); ++t)
    if (table_[size_t(t)].WritePending) return t;
  return -1;
}

bool ClassDravix::DoesDeviceSupportDownloadingOfInitializeParameter() const {
  switch (model_) {
    case 1: return firmwareVersion_ >= 131;
    case 2: return firmwareVersion_ >= 120;
    case 3: return true;
    default: return false;
  }
}

// Read-only tags are never downloaded. Model 4 has its own exclusion list. Tag 3 is downloaded
// only when the device's model and firmware allow it.
bool ClassDravix::IsParamDownloadable(int16_t Tag) const {
  if (ParamReadOnly(Tag)) return false;
  if (model_ == 4) {
    switch (Tag) {
      case 0: case 1: case 134: case 135: case 136: case 137: case 140: case 141: return false;
      default: return true;
    }
  }
  switch (Tag) {
    case 0: case 1: case 14: case 23: case 24: case 68:
    case 134: case 135: case 136: case 137: return false;
    case TagInitialize: return DoesDeviceSupportDownloadingOfInitializeParameter();
    default: return true;
  }
}

// The write-all flag is set even when no tag qualifies. Pending flags already on other tags stay.
void ClassDravix::SetAllWritePendingFlags() {
  writeAllPending_ = true;
  for (int16_t t = 0; ValidTag(t); ++t)
    if (IsParamDownloadable(t)) table_[size_t(t)].WritePending = true;
}

// Only the per-tag flags are cleared; writeAllPending_ keeps its value.
void ClassDravix::ClearAllWritePendingFlags() {
  for (Param& p : table_) p.WritePending = false;
}

// The generation is bumped first, so an assignment waiting for the link drops its value. The rows
// stay in table_, and only model_ returns to 0.
void ClassDravix::CloseFile() {
  TableReplaced();
  model_ = 0;
  dxChangesNeedSaving_ = false;
}
