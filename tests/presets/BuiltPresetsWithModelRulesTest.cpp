// The built Presets.dx loads through the model for every model, and what it holds works
// with the model's own rules: names, the Save lookup, formatting of every preset, run mode,
// the initialize download rule and a parameter file round trip.
#include "model/ClassDravix.h"
#include "model/Global.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace {

class PresetsLoad : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    previous_ = Global::SetMessageHandler([this](const Global::MessageRecord& m) {
      messages_ << m.Prompt;
      return int32_t(Global::IdOk);
    });
    ASSERT_EQ(dx_.InitParamsFromPresetsFile(int16_t(GetParam())), 0) << Messages();
    ASSERT_TRUE(messages_.isEmpty()) << Messages();
  }
  void TearDown() override { Global::SetMessageHandler(previous_); }
  std::string Messages() const { return messages_.join(QStringLiteral(" | ")).toStdString(); }

  ClassDravix dx_{TestPaths::PresetsFile()};
  QStringList messages_;
  Global::MessageHandler previous_;
};

TEST_P(PresetsLoad, LoadsTheWholeTableAndTheSaveParameter) {
  EXPECT_EQ(dx_.Model(), GetParam());
  const int16_t countTag = dx_.TotalParameters();
  EXPECT_EQ(dx_.ParamCount(), dx_.ParamValue(countTag));
  EXPECT_GT(dx_.ParamCount(), countTag);
  EXPECT_EQ(dx_.ParamName(int16_t(dx_.ParamCount() - 1)).isEmpty(), false);
  EXPECT_EQ(dx_.TagFromName(QStringLiteral("Save")), 1);
  EXPECT_EQ(dx_.ParamValue(ClassDravix::TagModelCode), GetParam());
  EXPECT_FALSE(dx_.ParamLookUp(ClassDravix::UserUnitsCode, 0).isEmpty());
  EXPECT_GT(dx_.UnitCodeCount(), 10);
  for (int16_t t = 0; t < dx_.ParamCount(); ++t) {
    ASSERT_LT(dx_.ParamUnits(t), dx_.UnitCodeCount()) << "tag " << t << " uses a unit code without a row";
    ASSERT_LE(dx_.ParamMin(t), dx_.ParamMax(t)) << "tag " << t;
  }
}

TEST_P(PresetsLoad, EveryPresetFormatsToAText) {
  // Lookup entries are shown by value: an entry missing for a preset shows as empty text.
  for (int16_t t = 0; t < dx_.ParamCount(); ++t) {
    EXPECT_FALSE(dx_.FormatRaw(dx_.ParamPreset(t), t).isEmpty())
        << "tag " << t << " " << dx_.ParamName(t).toStdString();
    EXPECT_FALSE(dx_.FormatRaw(dx_.ParamMax(t), t).isEmpty()) << "tag " << t;
  }
}

TEST_P(PresetsLoad, ItsOwnFirmwareVersionDecidesTheInitializeDownload) {
  // The simulator reports the presets' firmware version, so each model shows its rule.
  dx_.SetFirmwareVersion(int16_t(dx_.ParamValue(ClassDravix::TagFirmwareVersion)));
  EXPECT_EQ(dx_.DoesDeviceSupportDownloadingOfInitializeParameter(), GetParam() != 4);
}

TEST_P(PresetsLoad, AParameterFileOfTheModelSavesAndOpens) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("set.dx"));
  ASSERT_EQ(dx_.SaveFile(file), 0) << Messages();
  ClassDravix other(TestPaths::PresetsFile());
  EXPECT_EQ(other.OpenFile(file), 0) << Messages();
  EXPECT_EQ(other.Model(), GetParam());
  EXPECT_EQ(other.ParamCount(), dx_.ParamCount());
  EXPECT_TRUE(messages_.isEmpty()) << Messages();
}

INSTANTIATE_TEST_SUITE_P(Models, PresetsLoad, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Model" + std::to_string(info.param);
                         });

TEST(PresetsRunMode, ANewParameterSetIsNotInRunModeAndTheRunStatusSwitchesIt) {
  // Model 1 keeps its run status in tag 180; models 2 and 3 name theirs in tag 193.
  for (int16_t model : {1, 2, 3}) {
    ClassDravix dx(TestPaths::PresetsFile());
    ASSERT_EQ(dx.InitParamsFromPresetsFile(model), 0);
    EXPECT_FALSE(dx.InRunMode()) << "model " << model;
    const int16_t runStatus = model == 1 ? ClassDravix::TagRunStatus
                                         : int16_t(dx.ParamValue(ClassDravix::TagRunStatusRef));
    dx.ParamUpdate(runStatus, 1);  // the device reports run mode
    EXPECT_TRUE(dx.InRunMode()) << "model " << model;
  }
}

// Values the windows show, formatted by the model from the presets' properties.
struct Shown {
  int Model;
  int Tag;
  int32_t Value;
  const char* Text;
};

const Shown kShown[] = {
    {1, 9, 131, "1.31"},        // firmware version in the about box
    {1, 19, 1200, "12.00 V"},   // analog input value in the checkout window
    {2, 66, 40000, "40000 Hz"}, // frequency input
    {1, 1, 1, "Yes"},           // Save as the list editor offers it
    {3, 135, 4, "38400"},       // baud code
    {3, 136, 1, "N,8,2"},       // parity/stop code
    {1, 142, 10000, "100.00%"}, // highest analog output test level
    {4, 61, 200, "20.0mA"},     // current input value
    {4, 46, -1000, "-10.00 V"}, // voltage input value
    {4, 144, 1, "CN6"},         // port the PC is connected to
};

TEST(PresetsDisplay, CheckoutAndLinkValuesShowWithTheirUnits) {
  for (const Shown& s : kShown) {
    ClassDravix dx(TestPaths::PresetsFile());
    ASSERT_EQ(dx.InitParamsFromPresetsFile(int16_t(s.Model)), 0);
    EXPECT_EQ(dx.FormatRaw(s.Value, int16_t(s.Tag)).toStdString(), s.Text)
        << "model " << s.Model << " tag " << s.Tag;
  }
}

TEST(PresetsDisplay, GateInputsShowUnderEveryGateFunction) {
  for (int16_t model : {2, 3}) {
    ClassDravix dx(TestPaths::PresetsFile());
    ASSERT_EQ(dx.InitParamsFromPresetsFile(model), 0);
    for (int16_t function = 0; function <= int16_t(dx.ParamMax(ClassDravix::TagGateFunction)); ++function) {
      dx.ParamUpdate(ClassDravix::TagGateFunction, function);
      EXPECT_FALSE(dx.FormatRaw(function, ClassDravix::TagGateFunction).isEmpty()) << function;
      for (int16_t input : {258, 262, 266})
        EXPECT_FALSE(dx.FormatRaw(dx.ParamPreset(input), input).isEmpty())
            << "model " << model << " function " << function << " input " << input;
    }
  }
}

TEST(PresetsDisplay, CheckoutRoutingKeepsTheOutputLevels) {
  // Once the device reports the digital outputs routed to their test parameters, the
  // outputs' on and off levels take the test parameters' range; the presets' levels must
  // already lie in it, or the poll would pull them to another value.
  for (int16_t model : {1, 2, 3}) {
    ClassDravix dx(TestPaths::PresetsFile());
    ASSERT_EQ(dx.InitParamsFromPresetsFile(model), 0);
    const int16_t levels[] = {92, 93, 94, 95};
    std::vector<int32_t> before;
    for (int16_t level : levels) before.push_back(dx.ParamValue(level));
    dx.ParamUpdate(90, 140);
    dx.ParamUpdate(91, 141);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(dx.ParamSource(levels[i]), i % 2 == 0 ? 140 : 141);
      EXPECT_EQ(dx.ParamValue(levels[i]), before[i]) << "model " << model << " tag " << levels[i];
      EXPECT_FALSE(dx.FormatRaw(dx.ParamValue(levels[i]), levels[i]).isEmpty());
    }
  }
}

}  // namespace
