#pragma once
// The one in-memory model of a controller's parameters: the parameter table of the loaded
// model, the unit texts, the model names, what the device reported when connecting, the
// file notes, the two change flags and the write bookkeeping that keeps polled values from
// overwriting values still on their way to the device.
//
// It reaches the main window only through DravixHost (null = no window, offline).
// Per-tag accessors take a tag 0 .. ParamCount()-1; a tag outside that range (or any tag
// before the first model load) reads 0 / false / "" and is ignored by the setters.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ClassScanList.h"
#include "platform/QueueWait.h"

class DravixHost;
class Mbaxp;

class ClassDravix {
 public:
  // Special tags, fixed by the controller's parameter map.
  static constexpr int16_t TagSave = 1;
  static constexpr int16_t TagInitialize = 3;
  static constexpr int16_t TagModelCode = 4;
  static constexpr int16_t TagProcessorId = 7;
  static constexpr int16_t TagProcessorRevision = 8;
  static constexpr int16_t TagFirmwareVersion = 9;
  static constexpr int16_t TagBootVersion = 10;
  static constexpr int16_t TagParamCount = 12;       // models 1 to 3
  static constexpr int16_t TagAuxProcessorId = 12;   // model 4: 12..15 auxiliary processor
  static constexpr int16_t TagParamCountTpx = 18;    // model 4
  static constexpr int16_t TagNodeAddress = 134;
  static constexpr int16_t TagBaudCode = 135;
  static constexpr int16_t TagParityStopCode = 136;
  static constexpr int16_t TagAddressingMode = 137;
  static constexpr int16_t AddressProbeRegister = 138;
  static constexpr int16_t TagBaudCode2 = 140;
  static constexpr int16_t TagParityStopCode2 = 141;
  static constexpr int16_t TagPortId = 144;
  static constexpr int16_t TagRunStatus = 180;
  static constexpr int16_t TagRunStatusRef = 193;
  static constexpr int16_t TagGateFunction = 254;  // 254..257
  static constexpr int16_t TagGateInput = 258;     // 258..269
  static constexpr int16_t UserUnitsCode = 10;
  static constexpr int16_t UnitEntries = 31;       // entries 0..30 per unit code
  static constexpr int16_t SingleWriteRequest = 0;

  // presetsPath empty = Presets.dx next to the executable.
  explicit ClassDravix(const QString& presetsPath = QString(), DravixHost* host = nullptr);
  ~ClassDravix();
  ClassDravix(const ClassDravix&) = delete;
  ClassDravix& operator=(const ClassDravix&) = delete;

  QString PresetsPath() const { return presetsPath_; }
  DravixHost* Host() const { return host_; }
  void SetHost(DravixHost* host) { host_ = host; }

  ClassScanList& Scanlist() { return scanlist_; }
  const ClassScanList& Scanlist() const { return scanlist_; }
  void SetScanlist(const ClassScanList& list) { scanlist_ = list; }

  // Display properties by model rules (outputs not set by the rule keep the caller's values).
  void GetHVLProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                        int32_t& Max, bool& Signed) const;
  QString FormatRawHvl(int32_t Value, int16_t Tag) const;
  void GetPIDProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                        int32_t& Max, bool& Signed) const;
  QString FormatRawPid(int32_t Value, int16_t Tag) const;
  void GetWNDLProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                         int32_t& Max, bool& Signed) const;
  QString FormatRawWndl(int32_t Value, int16_t Tag) const;
  QString FormatRawTpx(int32_t Value, int16_t Tag) const;
  void GetTPXProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                        int32_t& Max, bool& Signed) const;

  int16_t TagFromName(const QString& Name) const;
  int16_t TotalParameters() const;
  static int16_t TotalParametersOf(int16_t model);

  int16_t AddressingMode() const { return addressingMode_; }
  void SetAddressingMode(int16_t v) { addressingMode_ = v; }
  int16_t HardwareParamCount() const { return hardwareParamCount_; }
  void SetHardwareParamCount(int16_t v) { hardwareParamCount_ = v; }
  int16_t FirmwareVersion() const { return firmwareVersion_; }
  void SetFirmwareVersion(int16_t v) { firmwareVersion_ = v; }
  int16_t ModelsDefined() const { return modelsDefined_; }
  QString ModelTableNames(int16_t Index) const;
  bool DXChangesNeedSaving() const { return dxChangesNeedSaving_; }
  bool FileChangesNeedSaving() const { return fileChangesNeedSaving_; }

  int16_t ParamSource(int16_t Tag) const;
  bool ParamIcrType(int16_t Tag) const;
  bool ParamShow(int16_t Tag) const;
  void SetParamShow(int16_t Tag, bool NewValue);
  bool ParamSourceType(int16_t Tag) const;
  bool ParamDestinationType(int16_t Tag) const;
  int16_t Model() const { return model_; }
  int32_t ParamMin(int16_t Tag) const;
  int32_t ParamMax(int16_t Tag) const;
  int32_t ParamPreset(int16_t Tag) const;
  int32_t ParamValue(int16_t Tag) const;
  // The edit path: stores the value and, online, writes it to the device at once. Online it
  // first waits for the link's single write, running the message queue meanwhile.
  void SetParamValue(int16_t Tag, int32_t NewValue);
  // That wait. The commands that close, replace or save the parameter set, or close the
  // program, are kept through it (Keep), and so is the closing of self-deleting windows.
  QueueWait& AssignmentWait() { return assignmentWait_; }
  // The wait itself: until the link's single write in flight has ended and its outcome has
  // been handled, running the message queue meanwhile. A command that must not overtake
  // that write waits here too.
  void WaitForSingleWrite();
  // Counts every replacement of the table (a model load, a file opened or closed): a handler
  // that makes several assignments for one action stops when it changes under them.
  uint32_t TableGeneration() const { return tableGeneration_; }
  // A value polled from the device.
  void ParamUpdate(int16_t Tag, int32_t NewValue);
  bool ParamReadOnly(int16_t Tag) const;
  bool ParamSigned(int16_t Tag) const;
  bool ParamWritePending(int16_t Tag) const;
  void SetParamWritePending(int16_t Tag, bool NewValue);
  bool WriteAllPending() const { return writeAllPending_; }
  void SetWriteAllPending(bool NewValue) { writeAllPending_ = NewValue; }
  QString FileNotes() const { return fileNotes_; }
  void SetFileNotes(const QString& NewValue) { fileNotes_ = NewValue; }
  int16_t NextWritePending() const;
  QString ParamName(int16_t Tag) const;
  QString ParamGroup(int16_t Tag) const;
  int16_t ParamUnits(int16_t Tag) const;
  QString ParamLookUp(int16_t UnitCode, int16_t Value) const;
  // Number of unit codes (rows) in the unit text table.
  int16_t UnitCodeCount() const { return int16_t(unitTextTable_.size()); }
  int16_t ParamDecimalPlaces(int16_t Tag) const;
  int16_t ParamCount() const { return paramCount_; }
  bool InRunMode() const;

  // 0 loaded, 1 model above ModelsDefined, 2 failure (its description shown).
  int16_t InitParamsFromPresetsFile(int16_t Model);
  void CloseFile();
  // 0 loaded, 1 more values than tags, 2 undefined model, 3 other model online, 4 failure.
  int16_t OpenFile(const QString& FileName);
  // 0 written; non-zero when the file could not be written (the old file is then intact).
  int16_t SaveFile(const QString& FileName);

  int16_t LinkSource(int16_t Tag) const;
  bool DoesDeviceSupportDownloadingOfInitializeParameter() const;
  void SetAllWritePendingFlags();
  void ClearAllWritePendingFlags();
  void DefineUserUnits(const QString& NewUserUnits);
  QString FormatRaw(int32_t Value, int16_t Tag) const;
  static void GetLogicGateProperties(int16_t Mode, int16_t Index, int16_t& DecimalPlaces,
                                     int16_t& Units, int32_t& Max);
  int16_t IsLinkLocked(int16_t Tag, int16_t TagToIgnore) const;
  void GetProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                     int32_t& Max, bool& Signed) const;

  // The link map of models 1 to 3: the source selector whose value names the tag a
  // dependent takes its properties from, or -1 when the tag is no dependent.
  static int16_t SourceSelectorOf(int16_t Tag);
  // The program's version as written into a parameter file ("major.minor.revision").
  static QString SoftwareVersion();

 private:
  struct Param {
    int32_t Min = 0, Max = 0, Preset = 0, Value = 0;
    bool ReadOnly = false, Signed = false, WritePending = false;
    QString Name, Group;
    int16_t Units = 0, DecimalPlaces = 0;
    bool DestinationType = false, SourceType = false;
    int16_t Source = 0;
    bool IcrType = false, Show = false;
    // The number of the last assignment that stored a value here (see assignments_).
    uint64_t AssignedAt = 0;
  };

  void ParamChangedHvl(int16_t Tag);
  void ParamChangedPid(int16_t Tag);
  void ParamChangedWndl(int16_t Tag);
  void ParamChangedTpx(int16_t Tag);
  void ParamChanged(int16_t Tag);
  void ClampToSourceRange(int16_t Tag, int16_t SourceTag);
  bool IsParamDownloadable(int16_t Tag) const;

  bool ValidTag(int16_t Tag) const { return Tag >= 0 && Tag < int16_t(table_.size()); }
  // Waits for the link's single-write request and writes the value; false when the table it
  // was meant for was replaced, or the tag assigned anew, while waiting (the value is then
  // dropped).
  bool ImmediateWrite(int16_t Tag, int32_t NewValue);
  // The table is replaced or closed: an assignment waiting for the link drops its value.
  void TableReplaced() { ++tableGeneration_; }
  void LinkRuleBaseHardware(int16_t Tag);
  void ResolveLinked(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                     int32_t& Max, bool& Signed, bool withGates) const;
  void OwnProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t* Min,
                     int32_t& Max, bool& Signed) const;
  QString FormatWith(int32_t Value, int16_t Tag,
                     void (ClassDravix::*resolver)(int16_t, int16_t&, int16_t&, int32_t&,
                                                   int32_t&, bool&) const) const;
  // A model's table and the unit texts as read from the presets file.
  struct PresetsData {
    int16_t Count = 0;
    std::vector<Param> Table;
    std::vector<std::vector<QString>> UnitTexts;
  };
  enum class PresetsStage { NotOpened, TableOpened, TableCreated, Complete };
  // Reads without changing the model; throws DatabaseError, leaving `stage` at how far the
  // read got and `data` filled that far.
  void ReadPresets(int16_t model, PresetsData& data, PresetsStage& stage) const;
  // Makes a read model current and shows it in the main window; false when the window's
  // rebuild failed (its description shown).
  bool CommitPresets(int16_t model, PresetsData&& data);
  bool PortOpen() const;
  static QString DefaultPresetsPath();

  QString presetsPath_;
  DravixHost* host_ = nullptr;
  ClassScanList scanlist_;
  std::vector<Param> table_;
  std::vector<std::vector<QString>> unitTextTable_;
  bool fileChangesNeedSaving_ = false;
  bool dxChangesNeedSaving_ = false;
  int16_t paramCount_ = 0;
  int16_t hardwareParamCount_ = 0;
  int16_t addressingMode_ = 0;
  QString fileNotes_;
  std::vector<QString> modelNameTable_;
  int16_t model_ = 0;
  int16_t firmwareVersion_ = 0;
  int16_t modelsDefined_ = 0;
  bool writeAllPending_ = false;
  uint32_t tableGeneration_ = 0;
  // Counts every assignment that stored a value, so a waiting assignment can tell that a
  // later one of the same tag ran while it waited.
  uint64_t assignments_ = 0;
  QueueWait assignmentWait_;
};
