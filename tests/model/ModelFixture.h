/*
 * Supplies the pieces the model tests share. PresetRow, DefaultRows and DefaultUnits describe
 * presets tables in memory, and WritePresets writes them to a file through the database layer.
 * RecordingHost stands in for the main window and logs what the model asks of it. MessageRecorder
 * swaps the global message handler so boxes are logged and answered without a window. ModelTest
 * joins them: SetUp fills the tables for models 1 to 4, Make writes the file afresh and builds a
 * ClassDravix over it, and Loaded also loads one model and expects success. The recorder is a
 * fixture member, so it is active for the whole test.
 */
#pragma once
// Small presets databases written through the database layer, a host that records what the
// model asks of the main window, and a recorder that answers every message box.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "model/ClassDravix.h"
#include "model/DravixHost.h"
#include "model/Global.h"
#include "platform/Database.h"
#include "tests/support/ModalStandIn.h"
#include "tests/support/QStringPrinting.h"

namespace ModelFixture {

// One row of a model table. The defaults give range 0..1000 in group Root. WritePresets stores
// each field in the column of the same name, with booleans as 0 or 1.
struct PresetRow {
  int32_t Min = 0, Max = 1000, Preset = 0, Value = 0;
  bool ReadOnly = false, Signed = false;
  QString Name, Group = QStringLiteral("Root");
  int16_t Units = 0, DecimalPlaces = 0;
  bool DestinationType = false, SourceType = false, IcrType = false;
};

// count rows named "P<tag>", tag 1 named "Save", tag 4 holding the model number and the
// count row holding count.
inline std::vector<PresetRow> DefaultRows(int16_t model, int count) {
  std::vector<PresetRow> rows(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    rows[size_t(t)].Name = QStringLiteral("P%1").arg(t);
    rows[size_t(t)].Value = t;
  }
  if (count > 1) rows[1].Name = QStringLiteral("Save"), rows[1].Value = 0;
  if (count > 4) rows[4].Value = model;
  // The row where the count goes is taken from ClassDravix::TotalParametersOf. It is set only when
  // the table is long enough to hold that row.
  const int countTag = ClassDravix::TotalParametersOf(model);
  if (countTag < count) rows[size_t(countTag)].Value = count;
  return rows;
}

// Unit rows: row n entry e is "u<n>.<e>", except the suffix units used in the tests.
inline std::vector<std::vector<QString>> DefaultUnits(int rows = 27) {
  // Each row has 31 entries, matching the 31 "<e>UnitText" columns WritePresets creates; for
  // example, row 26 entry 30 is "u26.30".
  std::vector<std::vector<QString>> units(size_t(rows), std::vector<QString>(31));
  for (int n = 0; n < rows; ++n)
    for (int e = 0; e < 31; ++e) units[size_t(n)][size_t(e)] = QStringLiteral("u%1.%2").arg(n).arg(e);
  if (rows > 1) units[1][0] = QStringLiteral("%");
  if (rows > 9) units[9][0] = QStringLiteral(" s");
  if (rows > 10) units[10][0] = QStringLiteral(" gal");
  return units;
}

// Creates the file and writes each model's table under ModelTableNames(model), plus a Units table
// when units is non-null, all in one transaction committed at the end. names serves only to give
// table names. Passing nullptr for units leaves the Units table out.
inline void WritePresets(const QString& path, const std::map<int16_t, std::vector<PresetRow>>& models,
                         const std::vector<std::vector<QString>>* units,
                         const ClassDravix& names = ClassDravix(QStringLiteral("unused"))) {
  auto db = Database::Create(path);
  db->BeginTrans();
  for (const auto& [model, rows] : models) {
    const QString table = names.ModelTableNames(model);
    db->CreateTable({table,
                     {{QStringLiteral("Min"), FieldType::Integer32, 0},
                      {QStringLiteral("Max"), FieldType::Integer32, 0},
                      {QStringLiteral("Preset"), FieldType::Integer32, 0},
                      {QStringLiteral("Value"), FieldType::Integer32, 0},
                      {QStringLiteral("ReadOnly"), FieldType::Integer16, 0},
                      {QStringLiteral("Signed"), FieldType::Integer16, 0},
                      {QStringLiteral("Name"), FieldType::Text, 60},
                      {QStringLiteral("Group"), FieldType::Text, 60},
                      {QStringLiteral("Units"), FieldType::Integer16, 0},
                      {QStringLiteral("DecimalPlaces"), FieldType::Integer16, 0},
                      {QStringLiteral("DestinationType"), FieldType::Integer16, 0},
                      {QStringLiteral("SourceType"), FieldType::Integer16, 0},
                      {QStringLiteral("IcrType"), FieldType::Integer16, 0}}});
    auto rs = db->OpenTable(table);
    for (const PresetRow& r : rows) {
      rs->AddNew();
      rs->SetValue(QStringLiteral("Min"), r.Min);
      rs->SetValue(QStringLiteral("Max"), r.Max);
      rs->SetValue(QStringLiteral("Preset"), r.Preset);
      rs->SetValue(QStringLiteral("Value"), r.Value);
      rs->SetValue(QStringLiteral("ReadOnly"), r.ReadOnly ? 1 : 0);
      rs->SetValue(QStringLiteral("Signed"), r.Signed ? 1 : 0);
      rs->SetValue(QStringLiteral("Name"), r.Name);
      rs->SetValue(QStringLiteral("Group"), r.Group);
      rs->SetValue(QStringLiteral("Units"), r.Units);
      rs->SetValue(QStringLiteral("DecimalPlaces"), r.DecimalPlaces);
      rs->SetValue(QStringLiteral("DestinationType"), r.DestinationType ? 1 : 0);
      rs->SetValue(QStringLiteral("SourceType"), r.SourceType ? 1 : 0);
      rs->SetValue(QStringLiteral("IcrType"), r.IcrType ? 1 : 0);
      rs->Update();
    }
  }
  if (units) {
    TableDef def{QStringLiteral("Units"), {}};
    for (int e = 0; e < 31; ++e) def.Fields.push_back({QStringLiteral("%1UnitText").arg(e), FieldType::Text, 0});
    db->CreateTable(def);
    auto rs = db->OpenTable(QStringLiteral("Units"));
    for (const auto& row : *units) {
      rs->AddNew();
      for (int e = 0; e < 31; ++e)
        if (!row[size_t(e)].isNull()) rs->SetValue(QStringLiteral("%1UnitText").arg(e), row[size_t(e)]);
      rs->Update();
    }
  }
  db->CommitTrans();
}

// Records every message box and answers it.
class MessageRecorder {
 public:
  explicit MessageRecorder(int32_t answer = Global::IdOk) : answer_(answer) {
    // The replaced handler is kept for the destructor to put back. Nested recorders therefore
    // restore the right handler only when destroyed in reverse order of creation.
    previous_ = Global::SetMessageHandler([this](const Global::MessageRecord& m) {
      messages.push_back(m);
      // The answer is read before RunWhileShown runs. A SetAnswer made during that run applies to
      // the next message, not this one.
      const int32_t answer = answer_;
      ModalStandIn::RunWhileShown();
      return answer;
    });
  }
  ~MessageRecorder() { Global::SetMessageHandler(previous_); }
  void SetAnswer(int32_t answer) { answer_ = answer; }

  std::vector<Global::MessageRecord> messages;

 private:
  int32_t answer_;
  Global::MessageHandler previous_;
};

// Each override logs the call. WriteFirst and NewModelDefined also run an optional hook, so a test
// can look at model state at that moment or throw from inside the model's call.
class RecordingHost : public DravixHost {
 public:
  // Returns whatever Mbaxp the test assigned; it is null by default.
  Mbaxp* Mbaxp1() override { return mbaxp; }
  void ModelLoaded(int16_t model) override { loaded.push_back(model); }
  void WriteFirst() override {
    ++writeFirstCalls;
    if (onWriteFirst) onWriteFirst();
  }
  void NewModelDefined() override {
    ++newModelDefinedCalls;
    if (onNewModelDefined) onNewModelDefined();
  }

  Mbaxp* mbaxp = nullptr;
  std::vector<int16_t> loaded;
  int writeFirstCalls = 0;
  int newModelDefinedCalls = 0;
  std::function<void()> onWriteFirst;
  std::function<void()> onNewModelDefined;
};

// A model over a presets file in a temporary folder holding every model 1 to 4 with
// `count` tags (model 4 with count+10), and the default unit rows.
class ModelTest : public ::testing::Test {
 public:
  // Model 4 gets 40 rows and the others 30. Nothing is written yet, so a test may edit tables and
  // units before calling Make.
  void SetUp() override {
    presets = dir.filePath(QStringLiteral("Presets.dx"));
    units = DefaultUnits();
    for (int16_t m = 1; m <= 4; ++m) tables[m] = DefaultRows(m, m == 4 ? 40 : 30);
  }
  // Writes the presets and makes a model over them.
  ClassDravix& Make() {
    // The old file is removed first so Database::Create starts from nothing when Make runs more
    // than once in a test.
    QFile::remove(presets);
    WritePresets(presets, tables, &units);
    dx = std::make_unique<ClassDravix>(presets, &host);
    return *dx;
  }
  ClassDravix& Loaded(int16_t model) {
    Make();
    // On failure, the recorded prompts are printed to show why.
    EXPECT_EQ(dx->InitParamsFromPresetsFile(model), 0) << Shown();
    return *dx;
  }
  QString Shown() const {
    QString all;
    for (const auto& m : recorder.messages) all += m.Prompt + QLatin1Char('\n');
    return all;
  }
  QString PathOf(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  QString presets;
  std::map<int16_t, std::vector<PresetRow>> tables;
  std::vector<std::vector<QString>> units;
  RecordingHost host;
  MessageRecorder recorder;
  std::unique_ptr<ClassDravix> dx;
};

}  // namespace ModelFixture
