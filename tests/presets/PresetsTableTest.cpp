// Every model table of the built Presets.dx satisfies what the model load and the rest of
// the program rely on: the count row, complete rows, limits that hold their presets and fit a
// register, names a parameter file can store, and unit codes the display can resolve.
#include "platform/Database.h"
#include "tests/presets/PresetsTables.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

namespace {

class PresetsTable : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(Built().Error.isEmpty()) << Built().Error.toStdString(); }
  const ModelPresets& M() const { return Built().Model(GetParam()); }
};

std::string Where(const PresetRow& r) {
  return "tag " + std::to_string(r.Tag) + " \"" + r.Name.toStdString() + "\"";
}

TEST_P(PresetsTable, CountRowHoldsTheNumberOfRowsAndTheTableReachesItsLastSpecialTag) {
  const ModelPresets& m = M();
  ASSERT_GT(m.Count(), m.Info.CountTag);
  const PresetRow& count = m[m.Info.CountTag];
  EXPECT_EQ(count.Value, m.Count());
  EXPECT_EQ(count.Preset, m.Count());
  EXPECT_TRUE(count.ReadOnly);
  EXPECT_GE(m.Count(), m.Info.LastTagAtLeast + 1);
  // Tags travel as 16-bit integers and the scan plan reads up to the count.
  EXPECT_LE(m.Count(), 32767);
}

TEST_P(PresetsTable, LimitsHoldPresetAndValueAndFitOneRegister) {
  for (const PresetRow& r : M().Rows) {
    SCOPED_TRACE(Where(r));
    EXPECT_LE(r.Min, r.Max);
    EXPECT_GE(r.Preset, r.Min);
    EXPECT_LE(r.Preset, r.Max);
    EXPECT_GE(r.Value, r.Min);
    EXPECT_LE(r.Value, r.Max);
    // A polled word becomes the value: signed words -32768..32767, others 0..65535.
    EXPECT_GE(r.Min, r.Signed ? -32768 : 0);
    EXPECT_LE(r.Max, r.Signed ? 32767 : 65535);
    // A new parameter set shows no writable parameter as modified.
    if (!r.ReadOnly) {
      EXPECT_EQ(r.Value, r.Preset);
    }
    EXPECT_GE(r.DecimalPlaces, 0);
    EXPECT_LE(r.DecimalPlaces, 3);
  }
}

TEST_P(PresetsTable, NamesAreUniqueAndFitTheParameterFileNameField) {
  QSet<QString> seen;
  for (const PresetRow& r : M().Rows) {
    SCOPED_TRACE(Where(r));
    EXPECT_FALSE(r.Name.trimmed().isEmpty());
    EXPECT_LE(r.Name.size(), 40);  // a longer name makes every save of the model fail
    EXPECT_FALSE(seen.contains(r.Name)) << "name given twice";
    seen.insert(r.Name);
  }
}

TEST_P(PresetsTable, UnitCodesResolveForEveryValueInRange) {
  const auto& units = Built().Units;
  for (const PresetRow& r : M().Rows) {
    SCOPED_TRACE(Where(r));
    ASSERT_GE(r.Units, 0);
    ASSERT_LT(r.Units, int(units.size())) << "unit code without a row in Units";
    const UnitRow& texts = units[size_t(r.Units)];
    if (IsLookupUnit(r.Units)) {
      // The display shows entry Value and the editor lists entries Min..Max.
      EXPECT_GE(r.Min, 0);
      EXPECT_LE(r.Max, UnitEntries - 1);
      EXPECT_EQ(r.DecimalPlaces, 0);
      for (int32_t v = std::max(r.Min, 0); v <= std::min(r.Max, UnitEntries - 1); ++v)
        EXPECT_FALSE(texts[size_t(v)].isEmpty()) << "no text for value " << v;
    } else if (IsSuffixUnit(r.Units)) {
      EXPECT_FALSE(texts[0].isEmpty()) << "suffix unit without a text";
    }
  }
}

TEST_P(PresetsTable, EveryTagIsInitializedWritableOrReadOnlyAsTheDownloadRuleExpects) {
  const ModelPresets& m = M();
  // The download writes tag 3 (raised by 100) and the Save button writes tag 1.
  ASSERT_TRUE(m.Has(3));
  EXPECT_FALSE(m[3].ReadOnly);
  EXPECT_GE(m[3].Max, m[3].Preset + 100) << "the download writes the value plus 100";
  EXPECT_FALSE(m[1].ReadOnly);
  EXPECT_EQ(m[1].Min, 0);
  EXPECT_GE(m[1].Max, 1);
}

INSTANTIATE_TEST_SUITE_P(Models, PresetsTable, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Model" + std::to_string(info.param);
                         });

TEST(PresetsUnits, ClassesHoldTheTextsTheDisplayUses) {
  const BuiltPresets& b = Built();
  ASSERT_TRUE(b.Error.isEmpty()) << b.Error.toStdString();
  ASSERT_GT(b.Units.size(), 26u) << "every suffix and lookup code needs a row";
  for (int code = 0; code < int(b.Units.size()); ++code) {
    SCOPED_TRACE("unit code " + std::to_string(code));
    const UnitRow& row = b.Units[size_t(code)];
    if (IsSuffixUnit(code) || IsLookupUnit(code)) {
      EXPECT_FALSE(row[0].isEmpty()) << "a suffix shows entry 0, a lookup lists from entry 0";
    } else {
      for (const QString& t : row) EXPECT_TRUE(t.isEmpty()) << "plain units never show a text";
    }
  }
  // The logic-gate property sets: unit 1 and 9 are suffixes, unit 2 names 0 and 1.
  EXPECT_EQ(b.Units[1][0], QStringLiteral("%"));
  EXPECT_FALSE(b.Units[9][0].isEmpty());
  EXPECT_FALSE(b.Units[2][0].isEmpty());
  EXPECT_FALSE(b.Units[2][1].isEmpty());
  // The user-defined unit starts with a text the preferences dialog can hold (7 characters).
  EXPECT_FALSE(b.Units[10][0].isEmpty());
  EXPECT_LE(b.Units[10][0].size(), 7);
}

}  // namespace

namespace {

TEST(PresetsFile, HoldsTheFourModelsAndTheUnitsAndNothingForNoModel) {
  // Model 0 ("UNDEFINED") has no table, so loading it fails instead of loading anything.
  auto db = Database::Open(TestPaths::PresetsFile(), true);
  std::vector<QString> names = db->TableNames();
  std::sort(names.begin(), names.end());
  const std::vector<QString> expected = {"DX5200-HVL", "DX5200-PID", "DX5200-WNDL", "DX5210-TPX",
                                         "Units"};
  EXPECT_EQ(names, expected);
}

}  // namespace
