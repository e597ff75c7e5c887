// Parameter files: save the model's table, open a file into the model.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>

#include "model/ClassDravix.h"
#include "model/DravixHost.h"
#include "model/Global.h"
#include "model/RecordValues.h"
#include "platform/Database.h"

using namespace RecordValues;

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kProperties = QStringLiteral("Properties");

TableDef SettingsTable() {
  return {kSettings,
          {{QStringLiteral("Tag"), FieldType::Integer16, 0},
           {QStringLiteral("Name"), FieldType::Text, 40},
           {QStringLiteral("Value"), FieldType::Integer32, 0}}};
}

TableDef PropertiesTable() {
  return {kProperties,
          {{QStringLiteral("Notes"), FieldType::Memo, 1024},
           {QStringLiteral("SWVersion"), FieldType::Text, 0},
           {QStringLiteral("UserUnits"), FieldType::Text, 0}}};
}

// What a parameter file holds, read before the model is touched.
struct FileContents {
  int16_t model = 0;
  int16_t valueCount = 0;
  std::vector<int32_t> values;  // rows 0 .. count-1 of those the model takes (as many as the file has)
  QString notes;
  QString userUnits;
};

// The file's model and how many values it holds (its rows 4 and the model's count row).
void ReadFileHeader(Database& db, FileContents& f) {
  auto rs = db.OpenSnapshot(kSettings);
  rs->MoveFirst();
  rs->Move(ClassDravix::TagModelCode);
  f.model = ReadInt16(*rs, QStringLiteral("Value"));
  rs->MoveFirst();
  rs->Move(ClassDravix::TotalParametersOf(f.model));
  f.valueCount = ReadInt16(*rs, QStringLiteral("Value"));
}

// The first `count` values, the notes and the user-defined unit. Rows beyond them are not
// read, so whatever a row past the model's tags holds cannot stop the open.
void ReadFileBody(Database& db, FileContents& f, int16_t count) {
  auto rs = db.OpenSnapshot(kSettings);
  rs->MoveFirst();
  for (int16_t t = 0; t < count && !rs->IsEOF(); ++t) {
    f.values.push_back(ReadInt32(*rs, QStringLiteral("Value")));
    rs->MoveNext();
  }
  auto props = db.OpenSnapshot(kProperties);
  props->MoveFirst();
  f.notes = ReadText(*props, QStringLiteral("Notes"));
  f.userUnits = ReadText(*props, QStringLiteral("UserUnits"));
}

}  // namespace

int16_t ClassDravix::SaveFile(const QString& FileName) {
  // The new file is written beside the old one and takes its name only when complete, so a
  // failed save leaves the old file as it was.
  const QFileInfo target(FileName);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  temp.setAutoRemove(false);
  if (!temp.open()) {
    qWarning("Cannot save %s: %s", qPrintable(FileName), qPrintable(temp.errorString()));
    return 1;
  }
  const QString tempPath = temp.fileName();
  temp.close();
  try {
    auto db = Database::Create(tempPath, Database::CreateMode::Scratch);
    db->BeginTrans();
    db->CreateTable(SettingsTable());
    auto rs = db->OpenTable(kSettings);
    for (int16_t t = 0; t < paramCount_ && ValidTag(t); ++t) {
      rs->AddNew();
      rs->SetValue(QStringLiteral("Tag"), t);
      rs->SetValue(QStringLiteral("Name"), table_[size_t(t)].Name);
      rs->SetValue(QStringLiteral("Value"), table_[size_t(t)].Value);
      rs->Update();
    }
    rs->Close();
    db->CreateTable(PropertiesTable());
    auto props = db->OpenTable(kProperties);
    props->AddNew();
    if (fileNotes_.isEmpty()) fileNotes_ = QStringLiteral(" ");
    props->SetValue(QStringLiteral("Notes"), fileNotes_);
    props->SetValue(QStringLiteral("SWVersion"), SoftwareVersion());
    props->SetValue(QStringLiteral("UserUnits"), ParamLookUp(UserUnitsCode, 0));
    props->Update();
    props->Close();
    db->CommitTrans();
    db->Close();
    Database::Sync(tempPath);
  } catch (const DatabaseError& e) {
    qWarning("Cannot save %s: %s", qPrintable(FileName), qPrintable(e.Description()));
    QFile::remove(tempPath);
    return 1;
  }
  QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // rename() replaces the old file in one step, read-only or not.
  if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(FileName).constData()) != 0) {
    qWarning("Cannot save %s: the file could not be replaced", qPrintable(FileName));
    QFile::remove(tempPath);
    return 1;
  }
  fileChangesNeedSaving_ = false;
  return 0;
}

int16_t ClassDravix::OpenFile(const QString& FileName) {
  FileContents file;
  std::unique_ptr<Database> db;
  try {
    db = Database::Open(FileName, true);
    ReadFileHeader(*db, file);
  } catch (const DatabaseError& e) {
    Global::ShowMessage(e.Description(), Global::MbOk);
    return 4;
  }
  if (file.model > modelsDefined_) {
    Global::ShowMessage(QStringLiteral("Undefined Model"), Global::MbExclamation, Global::AppTitle());
    return 2;
  }
  const bool online = PortOpen();
  if (file.model != model_ && online) {
    Global::ShowMessage(QStringLiteral("File ") + FileName + QStringLiteral(" contains data from a ") +
                            ModelTableNames(file.model) +
                            QStringLiteral(" model and cannot be loaded into the current ") +
                            ModelTableNames(model_) + QStringLiteral(" model."),
                        Global::MbExclamation, Global::AppTitle());
    return 3;
  }

  // The file's model and the values it gives are read before the model changes: a model
  // that does not load, or a file with fewer values than it claims, leaves the current model
  // and its values as they were, and the file's values never land in a table of another
  // model.
  PresetsData presets;
  PresetsStage stage = PresetsStage::NotOpened;
  try {
    ReadPresets(file.model, presets, stage);
  } catch (const DatabaseError& e) {
    Global::ShowMessage(e.Description(), Global::MbOk);
    return 4;
  }
  int16_t result = 0;
  int16_t count = file.valueCount;
  if (count > presets.Count) {
    result = 1;
    count = presets.Count;
  }
  try {
    ReadFileBody(*db, file, count);
    db->Close();
  } catch (const DatabaseError& e) {
    Global::ShowMessage(e.Description(), Global::MbOk);
    return 4;
  }
  if (int(file.values.size()) < count) {
    Global::ShowMessage(QStringLiteral("The file %1 holds %2 values, fewer than its value count %3.")
                            .arg(FileName)
                            .arg(file.values.size())
                            .arg(count),
                        Global::MbOk);
    return 4;
  }
  if (!CommitPresets(file.model, std::move(presets))) return 4;
  if (online) writeAllPending_ = true;
  for (int16_t t = 0; t < count; ++t) {
    if (online && IsParamDownloadable(t)) table_[size_t(t)].WritePending = true;
    table_[size_t(t)].Value = file.values[size_t(t)];
  }
  if (online && host_) host_->WriteFirst();
  fileNotes_ = file.notes;
  DefineUserUnits(file.userUnits);
  return result;
}
