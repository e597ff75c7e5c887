// The model's own data: construction, lookups, run mode, download marks, close.
#include "ModelFixture.h"

using namespace ModelFixture;

namespace {

TEST(ClassDravixNew, StartsEmptyWithTheModelNames) {
  // Construction succeeds on a presets path that does not exist: the object starts at model 0,
  // with four defined models and a name table indexed 0 to 4.
  ClassDravix dx(QStringLiteral("/nonexistent/Presets.dx"));
  EXPECT_EQ(dx.Model(), 0);
  EXPECT_EQ(dx.ModelsDefined(), 4);
  const char* names[] = {"UNDEFINED", "DX5200-HVL", "DX5200-PID", "DX5200-WNDL", "DX5210-TPX"};
  for (int16_t m = 0; m <= 4; ++m) EXPECT_EQ(dx.ModelTableNames(m), QString::fromLatin1(names[m]));
  // One past the last model gives an empty name rather than a bad read.
  EXPECT_EQ(dx.ModelTableNames(5), QString());
  EXPECT_EQ(dx.ParamCount(), 0);
  EXPECT_FALSE(dx.FileChangesNeedSaving());
  EXPECT_FALSE(dx.DXChangesNeedSaving());
  EXPECT_FALSE(dx.WriteAllPending());
  EXPECT_EQ(dx.TotalParameters(), 0);
  EXPECT_EQ(dx.Scanlist().NumberOfReadScans(), 0);
  // Nothing is loaded yet: per-tag reads answer empty, writes change nothing.
  EXPECT_EQ(dx.ParamValue(0), 0);
  EXPECT_EQ(dx.ParamName(3), QString());
  // With no table loaded, a value write to tag 0 does not flag the file as changed, and no tag is
  // reported pending (-1).
  dx.SetParamValue(0, 5);
  EXPECT_FALSE(dx.FileChangesNeedSaving());
  EXPECT_EQ(dx.NextWritePending(), -1);
  EXPECT_EQ(dx.FormatRaw(123, 0), QString());
}

TEST(ClassDravixNew, DefaultPresetsFileIsNextToTheProgram) {
  ClassDravix dx;
  // The default constructor looks for Presets.dx in the directory of the running program.
  EXPECT_EQ(dx.PresetsPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Presets.dx"));
}

class ClassDravixTest : public ModelTest {};

TEST_F(ClassDravixTest, TotalParametersAndTagFromNameLookOnlyAtTheHead) {
  // Tag 13 lies past model 1's count of 12, and tag 18 sits exactly at model 4's count. Lookups
  // that stop at TotalParameters therefore never find "Late", but do find "Tpx18" on model 4.
  tables[1][13].Name = QStringLiteral("Late");
  tables[4][18].Name = QStringLiteral("Tpx18");
  Make();
  const struct {
    int16_t model;
    int16_t total;
  } cases[] = {{1, 12}, {2, 12}, {3, 12}, {4, 18}};
  for (const auto& c : cases) {
    ASSERT_EQ(dx->InitParamsFromPresetsFile(c.model), 0);
    EXPECT_EQ(dx->TotalParameters(), c.total);
    EXPECT_EQ(dx->TagFromName(QStringLiteral("Save")), 1);
    EXPECT_EQ(dx->TagFromName(QStringLiteral("save")), -1) << "names compare case-sensitively";
    EXPECT_EQ(dx->TagFromName(QStringLiteral("Late")), -1);
  }
  EXPECT_EQ(dx->TagFromName(QStringLiteral("Tpx18")), 18) << "model 4 looks up to its count tag";
  // After CloseFile the model is 0, so the lookup covers tag 0 alone.
  dx->CloseFile();
  EXPECT_EQ(dx->TagFromName(QStringLiteral("P0")), 0);
  EXPECT_EQ(dx->TagFromName(QStringLiteral("Save")), -1) << "model 0 looks at tag 0 alone";
}

TEST_F(ClassDravixTest, DownloadMarksFollowTheDownloadableRule) {
  // Each table is grown to 160 rows, and the count-tag row named by TotalParametersOf is given 160
  // to match. Tag 20 is made read-only, which is why it appears in both never lists.
  for (auto& [m, rows] : tables) {
    rows.resize(160);
    rows[size_t(ClassDravix::TotalParametersOf(m))].Value = 160;
    rows[20].ReadOnly = true;
  }
  Make();
  const std::vector<int16_t> neverBase = {0, 1, 14, 23, 24, 68, 134, 135, 136, 137, 20};
  // Model 4 has its own exclusions: it excludes 140 and 141 where the other models exclude 14, 23,
  // 24 and 68.
  const std::vector<int16_t> neverTpx = {0, 1, 134, 135, 136, 137, 140, 141, 20};
  const struct {
    int16_t model;
    int16_t firmware;
    bool tag3;
  } cases[] = {{1, 130, false}, {1, 131, true}, {2, 119, false}, {2, 120, true},
               {3, -5, true},   {4, 500, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " firmware " << c.firmware);
    ASSERT_EQ(dx->InitParamsFromPresetsFile(c.model), 0);
    dx->SetFirmwareVersion(c.firmware);
    dx->SetAllWritePendingFlags();
    EXPECT_TRUE(dx->WriteAllPending());
    const auto& never = c.model == 4 ? neverTpx : neverBase;
    for (int16_t t = 0; t < dx->ParamCount(); ++t) {
      bool expected = std::find(never.begin(), never.end(), t) == never.end();
      if (t == 3 && c.model != 4) expected = c.tag3;
      EXPECT_EQ(dx->ParamWritePending(t), expected) << "tag " << t;
    }
    // The answer is 2 because tags 0 and 1 are never marked, which makes 2 the lowest marked tag.
    EXPECT_EQ(dx->NextWritePending(), 2);
    dx->ClearAllWritePendingFlags();
    EXPECT_TRUE(dx->WriteAllPending()) << "clearing the marks leaves the download flag";
    EXPECT_EQ(dx->NextWritePending(), -1);
    // Resetting the download flag here lets the next case start with no flag set.
    dx->SetWriteAllPending(false);
  }
  // A freshly built object with no model loaded reports no support for downloading the initialize
  // parameter.
  EXPECT_FALSE(ClassDravix(presets).DoesDeviceSupportDownloadingOfInitializeParameter());
}

TEST_F(ClassDravixTest, AMarkOnTag0IsNeverOfferedAndPreviousMarksStay) {
  Loaded(1);
  dx->SetParamWritePending(0, true);
  // A hand-set mark on tag 0 stays set, but NextWritePending still answers -1, because the search
  // never offers tag 0.
  EXPECT_EQ(dx->NextWritePending(), -1);
  dx->SetParamWritePending(14, true);  // not downloadable, but a mark set by hand stays
  dx->SetAllWritePendingFlags();
  EXPECT_TRUE(dx->ParamWritePending(14));
  EXPECT_TRUE(dx->ParamWritePending(0));
}

TEST_F(ClassDravixTest, RunModeByModel) {
  for (auto& [m, rows] : tables) {
    rows.resize(250);
    // The count tag is set again after the zeroing loop: it must hold the row count, and the loop
    // would have cleared it. Zeroing every other value keeps any tag from starting out in run
    // mode.
    rows[size_t(ClassDravix::TotalParametersOf(m))].Value = 250;
    for (auto& r : rows) r.Value = 0;
    rows[size_t(ClassDravix::TotalParametersOf(m))].Value = 250;
  }
  Make();
  ASSERT_EQ(dx->InitParamsFromPresetsFile(1), 0);
  EXPECT_FALSE(dx->InRunMode());
  // On model 1, a nonzero tag 180 means run mode.
  dx->ParamUpdate(180, 1);
  EXPECT_TRUE(dx->InRunMode());

  for (int16_t m : {2, 3}) {
    ASSERT_EQ(dx->InitParamsFromPresetsFile(m), 0);
    // On models 2 and 3, tag 193 names the tag that decides run mode. Here it names tag 200, which
    // still holds 0, so the device is not running until tag 200 holds 7.
    dx->ParamUpdate(193, 200);
    EXPECT_FALSE(dx->InRunMode());
    dx->ParamUpdate(200, 7);
    EXPECT_TRUE(dx->InRunMode());
    dx->ParamUpdate(193, 30000);  // names no tag: not run mode rather than a bad read
    EXPECT_FALSE(dx->InRunMode());
  }
  ASSERT_EQ(dx->InitParamsFromPresetsFile(4), 0);
  dx->ParamUpdate(180, 1);
  dx->ParamUpdate(193, 180);
  // On model 4, neither the tag 180 rule nor the tag 193 rule applies.
  EXPECT_FALSE(dx->InRunMode());
  dx->CloseFile();
  EXPECT_FALSE(dx->InRunMode());
}

TEST_F(ClassDravixTest, CloseFileForgetsTheModelButKeepsTheTable) {
  Loaded(2);
  dx->SetParamValue(20, 77);
  dx->SetFileNotes(QStringLiteral("notes"));
  // CloseFile clears the model and the device-change flag. It keeps the rows, their values, the
  // notes and the file-change flag raised by the earlier edits.
  dx->CloseFile();
  EXPECT_EQ(dx->Model(), 0);
  EXPECT_FALSE(dx->DXChangesNeedSaving());
  EXPECT_TRUE(dx->FileChangesNeedSaving());
  EXPECT_EQ(dx->ParamCount(), 30);
  EXPECT_EQ(dx->ParamValue(20), 77);
  EXPECT_EQ(dx->FileNotes(), QStringLiteral("notes"));
}

TEST_F(ClassDravixTest, UserUnitsReplaceOnlyEntry0OfCode10) {
  Loaded(1);
  // Only entry 0 of unit code 10 takes the user text; entry 1 and code 9 keep the texts the
  // fixture gave them.
  dx->DefineUserUnits(QStringLiteral(" psi"));
  EXPECT_EQ(dx->ParamLookUp(10, 0), QStringLiteral(" psi"));
  EXPECT_EQ(dx->ParamLookUp(10, 1), QStringLiteral("u10.1"));
  EXPECT_EQ(dx->ParamLookUp(9, 0), QStringLiteral(" s"));
  // Outside the table: empty text rather than a bad read.
  EXPECT_EQ(dx->ParamLookUp(10, 31), QString());
  EXPECT_EQ(dx->ParamLookUp(-1, 0), QString());
  EXPECT_EQ(dx->ParamLookUp(400, 0), QString());
}

TEST_F(ClassDravixTest, AccessorsAnswerTheTableAndOutOfRangeTagsAreIgnored) {
  // The fields are given in the order Min, Max, Preset, Value, ReadOnly, Signed, Name, Group,
  // Units, DecimalPlaces, DestinationType, SourceType and IcrType, as the accessor checks below
  // read them back. Source is not part of the row and stays 0.
  tables[1][5] = {-10, 20, 3, 4, true, true, QStringLiteral("Five"), QStringLiteral("Block"),
                  7, 2, true, true, true};
  Loaded(1);
  EXPECT_EQ(dx->ParamMin(5), -10);
  EXPECT_EQ(dx->ParamMax(5), 20);
  EXPECT_EQ(dx->ParamPreset(5), 3);
  EXPECT_EQ(dx->ParamValue(5), 4);
  EXPECT_TRUE(dx->ParamReadOnly(5));
  EXPECT_TRUE(dx->ParamSigned(5));
  EXPECT_EQ(dx->ParamName(5), QStringLiteral("Five"));
  EXPECT_EQ(dx->ParamGroup(5), QStringLiteral("Block"));
  EXPECT_EQ(dx->ParamUnits(5), 7);
  EXPECT_EQ(dx->ParamDecimalPlaces(5), 2);
  EXPECT_TRUE(dx->ParamDestinationType(5));
  EXPECT_TRUE(dx->ParamSourceType(5));
  EXPECT_TRUE(dx->ParamIcrType(5));
  EXPECT_EQ(dx->ParamSource(5), 0);
  dx->SetParamShow(5, true);
  EXPECT_TRUE(dx->ParamShow(5));
  // The bad tags are -1, 30 (one past the last row) and 32767. Every setter must ignore them, and
  // every getter must answer false or 0.
  for (int16_t bad : {int16_t(-1), int16_t(30), int16_t(32767)}) {
    dx->SetParamShow(bad, true);
    dx->SetParamWritePending(bad, true);
    dx->ParamUpdate(bad, 9);
    EXPECT_FALSE(dx->ParamShow(bad));
    EXPECT_EQ(dx->ParamValue(bad), 0);
    // Formatting with a bad tag falls back to the plain number.
    EXPECT_EQ(dx->FormatRaw(9, bad), QStringLiteral("9"));
  }
  // None of the writes to bad tags flagged the file as changed or queued a write.
  EXPECT_FALSE(dx->FileChangesNeedSaving());
  EXPECT_EQ(dx->NextWritePending(), -1);
}

}  // namespace
