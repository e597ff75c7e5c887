// Making a model current from a presets file: small files made in the test, each showing one
// rule of the load (the build's own Presets.dx is checked in tests/presets).
#include <QFile>

#include <stdexcept>

#include "ModelFixture.h"
#include "tests/support/TestPaths.h"

using namespace ModelFixture;

namespace {

// Uses ModelTest as is. Each test edits tables or units first, then calls Make or Loaded.
class ModelFromPresetsFile : public ModelTest {};

TEST_F(ModelFromPresetsFile, LoadsTheTableUnitsAndTellsTheWindow) {
  // Row 7 of model 2 is given non-default fields in PresetRow order: Min -5, Max 500, Preset 12,
  // Value 34, Signed, group AnalogInput1, Units 3, one decimal place and SourceType.
  tables[2][7] = {-5, 500, 12, 34, false, true, QStringLiteral("Seven"), QStringLiteral("AnalogInput1"),
                  3, 1, false, true, false};
  Loaded(2);
  EXPECT_EQ(dx->Model(), 2);
  EXPECT_EQ(dx->ParamCount(), 30);
  EXPECT_EQ(dx->ParamValue(7), 34);
  EXPECT_EQ(dx->ParamMin(7), -5);
  EXPECT_TRUE(dx->ParamSigned(7));
  EXPECT_TRUE(dx->ParamSourceType(7));
  EXPECT_EQ(dx->ParamGroup(7), QStringLiteral("AnalogInput1"));
  // Row 26 entry 30 is the last cell of the default units, so the full 27 by 31 table must have
  // been read.
  EXPECT_EQ(dx->ParamLookUp(26, 30), QStringLiteral("u26.30"));
  EXPECT_EQ(dx->UnitCodeCount(), 27);
  // A successful load tells the host once with ModelLoaded, passing the model number, and once
  // with NewModelDefined.
  EXPECT_EQ(host.loaded, std::vector<int16_t>{2});
  EXPECT_EQ(host.newModelDefinedCalls, 1);
  EXPECT_TRUE(recorder.messages.empty()) << Shown();
  // The load touches neither change flag nor the device facts.
  EXPECT_FALSE(dx->FileChangesNeedSaving());
}

TEST_F(ModelFromPresetsFile, ModelAboveTheLastReturns1WithNoMessage) {
  Loaded(1);
  // Model 5 is past the last table written. The load returns 1, shows nothing, keeps model 1
  // current and tells the host nothing new.
  EXPECT_EQ(dx->InitParamsFromPresetsFile(5), 1);
  EXPECT_EQ(dx->Model(), 1);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(host.loaded.size(), 1u);
}

TEST_F(ModelFromPresetsFile, AMissingTableFailsBeforeAnythingChanges) {
  Loaded(3);
  dx->SetParamValue(9, 99);
  EXPECT_EQ(dx->InitParamsFromPresetsFile(0), 2) << "there is no table UNDEFINED";
  EXPECT_EQ(dx->Model(), 3);
  EXPECT_EQ(dx->ParamValue(9), 99);
  ASSERT_EQ(recorder.messages.size(), 1u);
  // The failure message comes with flags 0 and no title.
  EXPECT_EQ(recorder.messages[0].Buttons, 0);
  EXPECT_TRUE(recorder.messages[0].Title.isNull());
  EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("UNDEFINED"))) << Shown();
  // A negative model number also returns 2 and changes nothing.
  EXPECT_EQ(dx->InitParamsFromPresetsFile(-3), 2);
  EXPECT_EQ(dx->Model(), 3);
}

TEST_F(ModelFromPresetsFile, WithoutUnitsTheModelIsCurrentButTheWindowIsNotTold) {
  WritePresets(presets, tables, nullptr);
  dx = std::make_unique<ClassDravix>(presets, &host);
  // The load returns 2, yet model 1 is current with its 30 tags and names. Neither host call is
  // made.
  EXPECT_EQ(dx->InitParamsFromPresetsFile(1), 2);
  EXPECT_EQ(dx->Model(), 1);
  EXPECT_EQ(dx->ParamCount(), 30);
  EXPECT_EQ(dx->ParamName(5), QStringLiteral("P5"));
  EXPECT_TRUE(host.loaded.empty());
  EXPECT_EQ(host.newModelDefinedCalls, 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("Units"))) << Shown();
}

// The parameters window failing to rebuild for the new model: the load shows why and
// reports the failure, with the new model current; opening a file stops there too.
TEST_F(ModelFromPresetsFile, AFailedWindowRebuildIsShownAndReported) {
  Loaded(1);
  // The hook throws from inside the load's NewModelDefined call, and the exception's text becomes
  // the message.
  host.onNewModelDefined = []() { throw std::runtime_error("The list could not be rebuilt."); };
  recorder.messages.clear();
  EXPECT_EQ(dx->InitParamsFromPresetsFile(2), 2);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].Prompt, QStringLiteral("The list could not be rebuilt."));
  EXPECT_EQ(recorder.messages[0].Buttons, 0);
  EXPECT_TRUE(recorder.messages[0].Title.isNull());
  EXPECT_EQ(dx->Model(), 2);
  // DefaultRows puts the model number in tag 4, so reading 2 shows the new table was loaded before
  // the failure.
  EXPECT_EQ(dx->ParamValue(4), 2);

  const QString path = PathOf(QStringLiteral("pid.dx"));
  dx->SetParamValue(20, 2020);
  ASSERT_EQ(dx->SaveFile(path), 0);
  dx->SetParamValue(20, 7);
  recorder.messages.clear();
  // The file was saved with tag 20 at 2020 and the tag then changed to 7. OpenFile returns 4, and
  // tag 20 reads 20, its preset row value, neither 2020 nor 7.
  EXPECT_EQ(dx->OpenFile(path), 4);
  EXPECT_EQ(recorder.messages.size(), 1u) << Shown();
  EXPECT_EQ(dx->ParamValue(20), 20) << "the presets are loaded, the file's values are not";
}

TEST_F(ModelFromPresetsFile, OnlyCountRowsAreReadAndNullUnitCellsAreEmpty) {
  tables[1].resize(40);  // 10 rows beyond the count, some of them Null-free garbage
  for (size_t i = 30; i < 40; ++i) tables[1][i].Name = QStringLiteral("extra");
  units[3][0] = QString();  // written as Null
  Loaded(1);
  // ParamCount comes from the count row, so the 10 extra rows are ignored.
  EXPECT_EQ(dx->ParamCount(), 30);
  // A Null unit cell reads back as a null QString.
  EXPECT_EQ(dx->ParamLookUp(3, 0), QString());
  EXPECT_EQ(dx->ParamLookUp(3, 1), QStringLiteral("u3.1"));
}

TEST_F(ModelFromPresetsFile, ALoadClearsEveryMarkAndSourceAndRestoresUserUnits) {
  Loaded(1);
  // The state set before the reload is a polled value that gives tag 29 a source of 20, every
  // write-pending mark, and user units.
  dx->ParamUpdate(15, 20);
  dx->SetAllWritePendingFlags();
  dx->DefineUserUnits(QStringLiteral(" bbl"));
  ASSERT_EQ(dx->ParamSource(29), 20);
  ASSERT_EQ(dx->InitParamsFromPresetsFile(1), 0);
  for (int16_t t = 0; t < dx->ParamCount(); ++t) ASSERT_FALSE(dx->ParamWritePending(t)) << t;
  EXPECT_EQ(dx->ParamSource(29), 0);
  // Row 10 entry 0 is back to " gal", the presets text.
  EXPECT_EQ(dx->ParamLookUp(10, 0), QStringLiteral(" gal"));
  EXPECT_TRUE(dx->WriteAllPending()) << "the load leaves the download flag to the link";
}

// Presets the load must refuse with a message rather than read wrongly.
TEST_F(ModelFromPresetsFile, BadPresetsGiveAClearMessage) {
  struct Case {
    const char* what;
    std::function<void(ModelFromPresetsFile&)> spoil;
    const char* mentions;
  };
  // Each case spoils the default tables or units, then expects the load to return 2 with one
  // message containing the mentions text. The count cases treat row 12 of model 1 as its count
  // row.
  const Case cases[] = {
      {"count row beyond the table", [](ModelFromPresetsFile& t) { t.tables[1].resize(10); }, "DX5200-HVL"},
      {"count below 1", [](ModelFromPresetsFile& t) { t.tables[1][12].Value = 0; }, "below 1"},
      {"count beyond 16 bits", [](ModelFromPresetsFile& t) { t.tables[1][12].Value = 40000; }, "Value"},
      {"fewer rows than the count", [](ModelFromPresetsFile& t) { t.tables[1][12].Value = 31; }, "fewer"},
      {"no unit rows", [](ModelFromPresetsFile& t) { t.units.clear(); }, "Units"},
      {"a unit column missing", [](ModelFromPresetsFile& t) { (void)t; }, "30UnitText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again so each case starts from the default tables, free of the previous case's
    // change.
    SetUp();
    c.spoil(*this);
    QFile::remove(presets);
    // This case builds the Units table by hand with columns 0 to 29 and one all-Null row, so the
    // load finds no 30UnitText column.
    if (std::string(c.what) == "a unit column missing") {
      // Units with 30 entry columns only.
      WritePresets(presets, tables, nullptr);
      auto db = Database::Open(presets);
      TableDef def{QStringLiteral("Units"), {}};
      for (int e = 0; e < 30; ++e) def.Fields.push_back({QStringLiteral("%1UnitText").arg(e), FieldType::Text, 0});
      db->CreateTable(def);
      auto rs = db->OpenTable(QStringLiteral("Units"));
      rs->AddNew();
      rs->Update();
    } else {
      WritePresets(presets, tables, &units);
    }
    recorder.messages.clear();
    ClassDravix model(presets, &host);
    // A new model for each case, over that case's spoiled file.
    EXPECT_EQ(model.InitParamsFromPresetsFile(1), 2);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String(c.mentions))) << Shown();
  }
}

TEST_F(ModelFromPresetsFile, NullInAReadColumnIsAFailureNamingTheField) {
  // The 30 written rows plus one appended with only Name set make the 31 rows the count asks for.
  // The appended row's Min is Null, and the message counts it from 1 as row 31.
  tables[2][12].Value = 31;  // the count takes in one more row, appended below with Nulls
  Make();
  {
    auto db = Database::Open(presets);
    auto rs = db->OpenTable(QStringLiteral("DX5200-PID"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("P30"));
    rs->Update();
  }
  EXPECT_EQ(dx->InitParamsFromPresetsFile(2), 2);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("Null"))) << Shown();
  EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("'Min'"))) << Shown();
  EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("row 31"))) << Shown();
}

TEST_F(ModelFromPresetsFile, MissingOrCorruptPresetsFileGivesAMessageAndKeepsTheModel) {
  Loaded(4);
  // Tag 30 exists only in model 4's 40-row table, and its value must survive each failed load.
  dx->SetParamValue(30, 5);
  const QString keep = presets;
  struct Case {
    const char* what;
    QByteArray content;  // empty: no file at all
  } cases[] = {{"missing", QByteArray()}, {"not a database", QByteArray("Presets\n1\t2\t3\n")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    QFile::remove(keep);
    // An empty content only removes the file. Otherwise the file is written with plain text that
    // is not a database.
    if (!c.content.isEmpty()) {
      QFile f(keep);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    EXPECT_EQ(dx->InitParamsFromPresetsFile(1), 2);
    EXPECT_EQ(dx->Model(), 4);
    EXPECT_EQ(dx->ParamValue(30), 5);
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The message must name the presets path.
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(keep)) << Shown();
  }
}

}  // namespace
