// Selectors name tags: the link map's source selectors, the destination selectors, the
// logic gates and the checkout routing must all name tags that exist and that their users
// can work with, starting from the presets.
#include "tests/presets/PresetsTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Source selector -> its two dependents, on models 1 to 3.
const std::map<int, std::pair<int, int>> kLinkMap = {
    {15, {29, 31}}, {16, {30, 32}}, {41, {45, 49}}, {42, {46, 50}}, {43, {47, 51}},
    {44, {48, 52}}, {65, {71, 72}}, {90, {92, 94}}, {91, {93, 95}},
};

int SelectorOf(int dependent) {
  for (const auto& [selector, deps] : kLinkMap)
    if (deps.first == dependent || deps.second == dependent) return selector;
  return -1;
}

class PresetsLinks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Built().Error.isEmpty()) << Built().Error.toStdString(); }
};

TEST_F(PresetsLinks, SourceSelectorsNameTagsOfTheTableAndChainsEnd) {
  for (int model : {1, 2, 3}) {
    const ModelPresets& m = Built().Model(model);
    SCOPED_TRACE(m.Info.Name.toStdString());
    for (const auto& [selector, deps] : kLinkMap) {
      const PresetRow& s = m[selector];
      SCOPED_TRACE("selector " + std::to_string(selector));
      EXPECT_FALSE(s.ReadOnly);
      EXPECT_EQ(s.Min, 0);
      EXPECT_EQ(s.Max, m.Count() - 1) << "a selector may name any tag and no other number";
      EXPECT_EQ(s.DecimalPlaces, 0);
      // Follow the chain from the preset, as the display does, to its end.
      int tag = s.Value;
      for (int steps = 0; tag != 0; ++steps) {
        ASSERT_TRUE(m.Has(tag));
        ASSERT_LT(steps, int(kLinkMap.size()) * 2) << "the chain of dependents loops";
        const int next = SelectorOf(tag);
        if (next < 0) break;
        tag = m[next].Value;
      }
      // The dependents' presets lie within the range of what the selector names, so the
      // first poll does not pull them to another value.
      if (tag != 0) {
        for (int d : {deps.first, deps.second}) {
          EXPECT_GE(m[d].Preset, m[tag].Min) << "dependent " << d;
          EXPECT_LE(m[d].Preset, m[tag].Max) << "dependent " << d;
        }
      }
    }
  }
}

TEST_F(PresetsLinks, DestinationSelectorsNameWritableTagsAtMostOnce) {
  for (const ModelInfo& info : Models()) {
    const ModelPresets& m = Built().Model(info.Model);
    SCOPED_TRACE(info.Name.toStdString());
    std::set<int> named;
    int selectors = 0;
    for (const PresetRow& r : m.Rows) {
      if (!r.DestinationType) continue;
      ++selectors;
      SCOPED_TRACE("destination " + std::to_string(r.Tag));
      EXPECT_FALSE(r.ReadOnly);
      EXPECT_EQ(r.Min, 0);
      EXPECT_EQ(r.Max, m.Count() - 1);
      ASSERT_TRUE(m.Has(r.Value));
      // The editor refuses a destination on a read-only tag, tag 0 (none) included.
      EXPECT_FALSE(m[r.Value].ReadOnly);
      EXPECT_FALSE(m[r.Value].DestinationType) << "a selector driving a selector";
      if (r.Value != 0) {
        EXPECT_TRUE(named.insert(r.Value).second) << "tag linked twice";
      }
    }
    if (IsBaseHardware(info.Model)) {
      EXPECT_GT(selectors, 0);
      EXPECT_FALSE(named.empty()) << "a new parameter set shows at least one linked parameter";
    }
  }
}

TEST_F(PresetsLinks, LogicGatesOfModelsTwoAndThree) {
  for (int model : {2, 3}) {
    const ModelPresets& m = Built().Model(model);
    SCOPED_TRACE(m.Info.Name.toStdString());
    for (int g = 1; g <= 4; ++g) {
      const PresetRow& function = m[253 + g];
      SCOPED_TRACE("gate " + std::to_string(g));
      EXPECT_FALSE(function.ReadOnly);
      EXPECT_EQ(function.Min, 0);
      EXPECT_EQ(function.Max, 30) << "every function code of the gate table can be chosen";
      EXPECT_TRUE(IsLookupUnit(function.Units));
      for (int input = 1; input <= 3; ++input) {
        const PresetRow& in = m[253 + 4 * input + g];
        EXPECT_EQ(in.Group, function.Group) << "input " << input;
        EXPECT_FALSE(in.ReadOnly);
        // The gate table gives inputs no lower limit and an upper limit of at least 1
        // whatever the function, so a preset of 0 or 1 is valid under every function.
        EXPECT_GE(in.Preset, 0);
        EXPECT_LE(in.Preset, 1);
      }
    }
  }
}

TEST_F(PresetsLinks, CheckoutRoutingAndTestLevelsFit) {
  for (int model : {1, 2, 3}) {
    const ModelPresets& m = Built().Model(model);
    SCOPED_TRACE(m.Info.Name.toStdString());
    // Opening the checkout window points 90, 91, 111, 112, 113 at 140 to 144.
    const std::pair<int, int> routing[] = {{90, 140}, {91, 141}, {111, 142}, {112, 143}, {113, 144}};
    for (const auto& [selector, test] : routing) {
      EXPECT_FALSE(m[selector].ReadOnly);
      EXPECT_GE(m[selector].Max, test) << "selector " << selector;
      EXPECT_FALSE(m[test].ReadOnly);
    }
    for (int t : {140, 141}) {
      EXPECT_EQ(m[t].Min, 0);
      EXPECT_GE(m[t].Max, 1);
    }
    for (int t : {142, 143, 144}) {
      EXPECT_LE(m[t].Min, 0);
      EXPECT_GE(m[t].Max, 10000) << "the checkout's highest analog test level";
    }
  }
  const ModelPresets& tpx = Built().Model(4);
  for (int t = 87; t <= 90; ++t) {
    EXPECT_FALSE(tpx[t].ReadOnly);
    EXPECT_TRUE(tpx[t].Signed);
    EXPECT_LE(tpx[t].Min, -2048);
    EXPECT_GE(tpx[t].Max, 2047);
  }
  for (int t = 102; t <= 105; ++t) {
    EXPECT_FALSE(tpx[t].ReadOnly);
    EXPECT_GE(tpx[t].Max, 1);
  }
  // Voltage input counts read as signed words, -4096 to 4095.
  for (int t = 34; t <= 37; ++t) EXPECT_TRUE(tpx[t].Signed);
}

}  // namespace
