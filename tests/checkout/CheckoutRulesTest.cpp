// The checkout windows' rules without a window: levels, the Next cycle, the pictures' zero
// rule, bar positions, the own-hardware rule, and what a refresh shows of any 16-bit value.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "checkout/BaseCheckout.h"
#include "checkout/CheckoutRules.h"
#include "checkout/TpxCheckout.h"
#include "model/ClassDravix.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace CheckoutRules;

// Options 0 to 4 step the base level by 2500 from 0 to 10000 and the TPX level from -2048 to 2047;
// index 5 and -1, outside the five options, are expected to give 0 for both.
TEST(CheckoutRules, TestLevelsByOption) {
  const struct {
    int index;
    int32_t base, tpx;
  } cases[] = {{0, 0, -2048}, {1, 2500, -1024}, {2, 5000, 0}, {3, 7500, 1023},
               {4, 10000, 2047}, {5, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(AoutTestLevels(c.index), c.base) << c.index;
    EXPECT_EQ(AoutLevel(c.index), c.tpx) << c.index;
  }
}

// Five options: 4 wraps back to 0, while -1 (nothing selected) and 5 give -1 instead of wrapping.
TEST(CheckoutRules, NextCyclesThroughTheOptionsAndNeedsOneSelected) {
  EXPECT_EQ(NextOption(0), 1);
  EXPECT_EQ(NextOption(3), 4);
  EXPECT_EQ(NextOption(4), 0);
  EXPECT_EQ(NextOption(-1), -1);
  EXPECT_EQ(NextOption(5), -1);
}

// Only 0 counts as off: unlit lamp, switch off, toggled to 1. Any other value, negative or beyond
// 16-bit signed, is on and toggles to 0; for example, 65535 gives LampLit, SwitchOn and 0.
TEST(CheckoutRules, PicturesAndSwitchesFollowTheZeroRule) {
  const struct {
    int32_t value;
    Picture lamp, sw;
    int32_t toggled;
  } cases[] = {{0, LampUnlit, SwitchOff, 1},     {1, LampLit, SwitchOn, 0},
               {5, LampLit, SwitchOn, 0},        {-1, LampLit, SwitchOn, 0},
               {65535, LampLit, SwitchOn, 0},    {-32768, LampLit, SwitchOn, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(LampPicture(c.value), c.lamp) << c.value;
    EXPECT_EQ(SwitchPicture(c.value), c.sw) << c.value;
    EXPECT_EQ(ToggledValue(c.value), c.toggled) << c.value;
  }
}

// Values are clamped into [min, max]: with max 4092, both 4093 and 65535 give 4092 and -1 gives 0,
// while 20000 inside 0..40000 passes through unchanged.
TEST(CheckoutRules, BarsTakeValuesOutsideTheirRangeAtTheirEnds) {
  const struct {
    int32_t value;
    int min, max, position;
  } cases[] = {{4092, 0, 4092, 4092}, {4093, 0, 4092, 4092}, {65535, 0, 4092, 4092},
               {-1, 0, 4092, 0},      {-32768, 0, 40000, 0}, {40000, 0, 40000, 40000},
               {20000, 0, 40000, 20000}};
  for (const auto& c : cases) EXPECT_EQ(BarPosition(c.value, c.min, c.max), c.position) << c.value;
}

// A presets file whose model tables hold `count` tags each.
QString ShortPresets(const QTemporaryDir& dir, int count) {
  // The name depends only on count, so two calls with the same count write the same file again.
  const QString path = dir.filePath(QStringLiteral("Short%1.dx").arg(count));
  const auto units = ModelFixture::DefaultUnits();
  ModelFixture::WritePresets(path,
                             {{1, ModelFixture::DefaultRows(1, count)}, {4, ModelFixture::DefaultRows(4, count)}},
                             &units);
  return path;
}

// Model 0 means no model is loaded. An empty reason means the outputs are writable, and the
// caption gains the reason as a suffix. Base tries tag 140 and TPX tries tag 102. With a 144-tag
// table, tags 0..143 exist, so Base is refused and 145 tags pass; TPX is refused at 105 tags and
// passes at 106.
TEST(CheckoutRules, AWindowWritesOnlyIntoItsOwnHardwaresWholeModel) {
  const struct {
    const char* presets;  // "" the build's
    int16_t model;
    Hardware hardware;
    const char* reason;
  } cases[] = {
      {"", 0, Hardware::Base, "no model loaded"},
      {"", 0, Hardware::Tpx, "no model loaded"},
      {"", 1, Hardware::Base, ""},
      {"", 2, Hardware::Base, ""},
      {"", 3, Hardware::Base, ""},
      {"", 4, Hardware::Base, "the loaded DX5210-TPX is not a DX5200"},
      {"", 4, Hardware::Tpx, ""},
      {"", 2, Hardware::Tpx, "the loaded DX5200-PID is not a DX5210"},
      {"144", 1, Hardware::Base, "the loaded DX5200-HVL has no tag 144"},
      {"145", 1, Hardware::Base, ""},
      {"105", 4, Hardware::Tpx, "the loaded DX5210-TPX has no tag 105"},
      {"106", 4, Hardware::Tpx, ""},
  };
  QTemporaryDir dir;
  ModelFixture::MessageRecorder recorder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.presets) + " model " + std::to_string(c.model));
    // A non-empty presets string is the tag count of a short file for models 1 and 4.
    const QString presets = *c.presets ? ShortPresets(dir, QString(c.presets).toInt()) : TestPaths::PresetsFile();
    ClassDravix dx(presets);
    if (c.model != 0) {
      ASSERT_EQ(dx.InitParamsFromPresetsFile(c.model), 0);
    }
    EXPECT_EQ(OutputsBlockedReason(c.hardware, dx), c.reason);
    EXPECT_EQ(OutputsWritable(c.hardware, dx), !*c.reason);
    EXPECT_EQ(WindowCaption(OutputsBlockedReason(c.hardware, dx)),
              *c.reason ? QStringLiteral("Checkout - outputs disabled: ") + c.reason : QStringLiteral("Checkout"));
    // A refused assignment changes nothing, not even the change flags.
    const int16_t tag = c.hardware == Hardware::Base ? 140 : 102;
    // The value must change only when the write is allowed and the tag lies inside the model's
    // table; the save flag must follow that change exactly.
    const int32_t before = dx.ParamValue(tag);
    EXPECT_EQ(ToggleSwitch(c.hardware, dx, tag), !*c.reason);
    EXPECT_EQ(dx.ParamValue(tag) != before, !*c.reason && tag < dx.ParamCount());
    EXPECT_EQ(dx.FileChangesNeedSaving(), dx.ParamValue(tag) != before);
  }
  // A refusal is reported only through its reason; no case raises a message box.
  EXPECT_TRUE(recorder.messages.empty());
}

TEST(CheckoutRules, RefreshShowsAny16BitValueAsTheModelHoldsIt) {
  ClassDravix dx(TestPaths::PresetsFile());
  ASSERT_EQ(dx.InitParamsFromPresetsFile(2), 0);
  dx.ParamUpdate(17, -5);       // a negative count
  dx.ParamUpdate(18, 65535);    // a count read as unsigned
  dx.ParamUpdate(66, 50000);    // above the frequency bar
  dx.ParamUpdate(53, 5);        // a digital input of 5
  dx.ParamUpdate(54, -1);
  dx.ParamUpdate(140, 5);       // a digital test value of 5
  dx.ParamUpdate(120, -32768);
  dx.ParamUpdate(98, 65535);
  BaseCheckout::View v = BaseCheckout::Read(dx);
  // Status text shows the raw number, while the bar clamps it: -5 gives 0 and 65535 gives 4092.
  EXPECT_EQ(v.AinStatus[0], "-5");
  EXPECT_EQ(v.AinBar[0], 0);
  EXPECT_EQ(v.AinStatus[1], "65535");
  EXPECT_EQ(v.AinBar[1], 4092);
  EXPECT_EQ(v.FinHertz, "50000 Hz");
  // 50000 lies above the frequency bar's range and sits at its end, 40000.
  EXPECT_EQ(v.FinBar, 40000);
  // Tag 53 at 5 and tag 54 at -1 both light their lamps under the zero rule.
  EXPECT_EQ(v.DigIn[0], LampLit);
  EXPECT_EQ(v.DigIn[1], LampLit);
  EXPECT_EQ(v.DigIn[2], LampUnlit);
  EXPECT_EQ(v.DigOut[0], SwitchOn);
  EXPECT_EQ(v.AoutStatus[0], "-32768");
  EXPECT_EQ(v.DoutStatus[0], "65535");

  ClassDravix tpx(TestPaths::PresetsFile());
  ASSERT_EQ(tpx.InitParamsFromPresetsFile(4), 0);
  const struct {
    int32_t count;
    int bar;
  } voltage[] = {{-4096, 0}, {4095, 8191}, {0, 4096}, {-32768, 0}, {32767, 8191}};
  for (const auto& c : voltage) {
    tpx.ParamUpdate(34, c.count);
    const TpxCheckout::View t = TpxCheckout::Read(tpx);
    EXPECT_EQ(t.AinStatus[0], QString::number(c.count));
    EXPECT_EQ(t.AinBar[0], c.bar) << c.count;
  }
  tpx.ParamUpdate(55, 9000);
  tpx.ParamUpdate(69, -7);
  tpx.ParamUpdate(102, 2);
  const TpxCheckout::View t = TpxCheckout::Read(tpx);
  EXPECT_EQ(t.CinStatus[0], "9000");
  // 9000 clamps to 4092, -7 clamps to 0, and 2 is nonzero, so the relay shows on.
  EXPECT_EQ(t.CinBar[0], 4092);
  EXPECT_EQ(t.FinHertz[1], "-7 Hz");
  EXPECT_EQ(t.FinBar[1], 0);
  EXPECT_EQ(t.RelOut[0], SwitchOn);
  EXPECT_EQ(t.ROut[0], "2");
}

// With 100 tags, tag 98 exists but 120 and 140 do not: their cells show empty text and the switch
// shows off.
TEST(CheckoutRules, ATagTheModelLacksShowsNothing) {
  QTemporaryDir dir;
  ModelFixture::MessageRecorder recorder;
  ClassDravix dx(ShortPresets(dir, 100));
  ASSERT_EQ(dx.InitParamsFromPresetsFile(1), 0);
  dx.ParamUpdate(98, 1);  // held; 120 and up are missing
  const BaseCheckout::View v = BaseCheckout::Read(dx);
  EXPECT_EQ(v.DoutStatus[0], "1");
  EXPECT_EQ(v.AoutStatus[0], "");
  EXPECT_EQ(v.DigOut[0], SwitchOff);
}

}  // namespace
