// The tags whose numbers the program relies on carry the meaning, name, access and
// presets that their users expect, on each model that has them.
#include "tests/presets/PresetsTables.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int Base = 0b0111;  // models 1 to 3
constexpr int Tpx = 0b1000;   // model 4
constexpr int All = 0b1111;
constexpr int Hvl = 0b0001;
constexpr int PidWndl = 0b0110;

bool OnModel(int mask, int model) { return (mask >> (model - 1)) & 1; }

struct SpecialTag {
  int Models;
  int Tag;
  const char* Name;  // nullptr: any name
  bool ReadOnly;
  std::optional<int32_t> Preset;
};

// Names shown as "(tag) name" tool tips by the checkout windows, the "Save" parameter that
// the toolbar finds by name, the identity read when connecting, the link settings, the
// address probe and the run status.
const SpecialTag kSpecialTags[] = {
    {All, 1, "Save", false, 0},
    {All, 3, "Initialize", false, std::nullopt},
    {All, 7, "Processor ID", true, std::nullopt},
    {All, 8, "Processor Revision", true, std::nullopt},
    {All, 9, "Firmware Version", true, std::nullopt},
    {All, 10, "Boot Version", true, std::nullopt},
    {Base, 12, "Parameter Count", true, std::nullopt},
    {Tpx, 12, "Aux Processor ID", true, std::nullopt},
    {Tpx, 13, "Aux Processor Revision", true, std::nullopt},
    {Tpx, 14, "Aux Firmware Version", true, std::nullopt},
    {Tpx, 15, "Aux Boot Version", true, std::nullopt},
    {Tpx, 18, "Parameter Count", true, std::nullopt},
    {All, 134, "Modbus Address", false, 1},
    {All, 135, nullptr, false, 4},   // 38400 baud, the program's default
    {All, 136, nullptr, false, 1},   // 8N2, the program's default
    {All, 137, "Addressing Mode", false, 0},
    {All, 138, "Address Probe", true, 21845},
    {Tpx, 140, "CN6 Baud Rate", false, 4},
    {Tpx, 141, "CN6 Parity/Data/Stop Bits", false, 1},
    {Tpx, 144, "Port ID", true, 0},
    {Hvl, 180, "Run Status", true, 0},
    {Base, 17, "Analog Input 1 Status", true, std::nullopt},
    {Base, 18, "Analog Input 2 Status", true, std::nullopt},
    {Base, 98, "Digital Output 1 Status", true, std::nullopt},
    {Base, 99, "Digital Output 2 Status", true, std::nullopt},
    {Base, 120, "Analog Output 1 Status", true, std::nullopt},
    {Base, 121, "Analog Output 2 Status", true, std::nullopt},
    {Base, 122, "Analog Output 3 Status", true, std::nullopt},
    {Base, 140, "Digital Output 1 Test", false, 0},
    {Base, 141, "Digital Output 2 Test", false, 0},
    {Base, 142, "Analog Output 1 Test", false, 0},
    {Base, 143, "Analog Output 2 Test", false, 0},
    {Base, 144, "Analog Output 3 Test", false, 0},
};

class SpecialTags : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Built().Error.isEmpty()) << Built().Error.toStdString(); }
};

TEST_F(SpecialTags, NamesAccessAndPresetsPerModel) {
  for (const ModelInfo& info : Models()) {
    const ModelPresets& m = Built().Model(info.Model);
    for (const SpecialTag& s : kSpecialTags) {
      if (!OnModel(s.Models, info.Model)) continue;
      SCOPED_TRACE(info.Name.toStdString() + " tag " + std::to_string(s.Tag));
      ASSERT_TRUE(m.Has(s.Tag));
      const PresetRow& r = m[s.Tag];
      if (s.Name) {
        EXPECT_EQ(r.Name.toStdString(), s.Name);
      }
      EXPECT_EQ(r.ReadOnly, s.ReadOnly);
      if (s.Preset) {
        EXPECT_EQ(r.Preset, *s.Preset);
        EXPECT_EQ(r.Value, *s.Preset);
      }
    }
  }
}

TEST_F(SpecialTags, ModelCodeNamesTheTable) {
  for (const ModelInfo& info : Models()) {
    SCOPED_TRACE(info.Name.toStdString());
    const PresetRow& r = Built().Model(info.Model)[4];
    EXPECT_TRUE(r.ReadOnly);
    EXPECT_EQ(r.Value, info.Model);
    EXPECT_EQ(r.Min, info.Model);
    EXPECT_EQ(r.Max, info.Model);
  }
}

TEST_F(SpecialTags, SaveIsTheFirstTagOfThatNameUpToTheCountRow) {
  // The toolbar's "Save DX" finds tag 1 by name among tags 0 to the count row.
  for (const ModelInfo& info : Models()) {
    const ModelPresets& m = Built().Model(info.Model);
    int found = -1;
    for (int t = 0; t <= info.CountTag && found < 0; ++t)
      if (m[t].Name == QLatin1String("Save")) found = t;
    EXPECT_EQ(found, 1) << info.Name.toStdString();
  }
}

TEST_F(SpecialTags, LinkSettingsCoverEveryCodeTheDialogOffers) {
  for (const ModelInfo& info : Models()) {
    const ModelPresets& m = Built().Model(info.Model);
    SCOPED_TRACE(info.Name.toStdString());
    struct Range { int Tag; int32_t Min, Max; };
    std::vector<Range> ranges = {{134, 1, 247}, {135, 0, 4}, {136, 0, 3}, {137, 0, 1}};
    if (info.Model == 4) ranges.insert(ranges.end(), {{140, 0, 4}, {141, 0, 3}, {144, 0, 1}});
    for (const Range& r : ranges) {
      EXPECT_EQ(m[r.Tag].Min, r.Min) << "tag " << r.Tag;
      EXPECT_EQ(m[r.Tag].Max, r.Max) << "tag " << r.Tag;
    }
    // With addressing mode 1, register 138 is tag 139: it must not read as the probe value.
    EXPECT_NE(m[139].Value, 21845);
    EXPECT_NE(m[139].Max, 21845);
  }
}

TEST_F(SpecialTags, FirmwareVersionsLetTheInitializeParameterBeDownloadedWhereSupported) {
  // Model 1 from 131 and model 2 from 120 accept the initialize parameter in a download.
  EXPECT_GE(Built().Model(1)[9].Value, 131);
  EXPECT_GE(Built().Model(2)[9].Value, 120);
  for (const ModelInfo& info : Models())
    EXPECT_LE(Built().Model(info.Model)[9].Value, 32767) << "compared as a 16-bit number";
}

TEST_F(SpecialTags, RunStatusOfModelsTwoAndThreeIsNamedByTag193) {
  for (int model : {2, 3}) {
    const ModelPresets& m = Built().Model(model);
    SCOPED_TRACE(m.Info.Name.toStdString());
    const PresetRow& ref = m[193];
    EXPECT_TRUE(ref.ReadOnly);
    // Run mode reads the tag named by 193 whatever value 193 holds within its limits.
    for (int32_t t : {ref.Min, ref.Value, ref.Max}) {
      ASSERT_TRUE(m.Has(t)) << t;
      EXPECT_TRUE(m[t].ReadOnly);
      EXPECT_EQ(m[t].Value, 0) << "a new parameter set is not in run mode";
    }
  }
}

}  // namespace
