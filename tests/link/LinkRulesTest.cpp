// The link's decisions that need no device: the mappers from the device's link codes to
// the master's codes, which completed write is followed and how, the addressing mode a
// probe word stands for, and the forms of the question and progress windows.
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "mainwindow/FormProgressBar.h"
#include "mainwindow/FormReadWritePrompt.h"
#include "link/OnlineLink.h"
#include "tests/link/LinkFixture.h"

namespace {
using namespace LinkTesting;

struct MapCase {
  int16_t code;
  int16_t baud, parity, stopBits;
};

TEST_F(LinkTest, DeviceCodesMapToTheMastersCodes) {
  StartWindow();
  const MapCase cases[] = {
      {0, 3, 0, 0}, {1, 4, 0, 1}, {2, 5, 2, 0}, {3, 7, 1, 0},
      {4, 8, 0, 1}, {9, 8, 0, 1}, {-1, 8, 0, 1},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(window->GetMbaxpBaudRate(c.code), c.baud);
    EXPECT_EQ(window->GetMbaxpParity(c.code), c.parity);
    EXPECT_EQ(window->GetMbaxpStopBits(c.code), c.stopBits);
  }
}

struct FollowCase {
  int16_t model;
  int32_t tag144;
  int16_t tag;
  int32_t value;  // stored in the model before the decision
  int16_t kind;
};

TEST(OnlineLinkRules, WhichCompletedWriteIsFollowed) {
  const FollowCase cases[] = {
      {1, 0, 135, 2, OnlineLink::FollowFirstPort},
      {2, 2500, 136, 2, OnlineLink::FollowFirstPort},  // 144 is a test level on model 2
      {4, 0, 135, 2, OnlineLink::FollowFirstPort},
      {4, 1, 135, 2, -1},
      {4, 1, 140, 2, OnlineLink::FollowSecondPort},
      {4, 0, 141, 2, -1},
      {2, 0, 140, 1, -1},  // a digital output test on the base hardware
      {2, 0, 134, 5, OnlineLink::FollowAddress},
      {4, 1, 137, 1, OnlineLink::FollowAddress},
      {2, 0, 3, 95, OnlineLink::FollowPresets},
      {2, 0, 3, 94, -1},
      {2, 0, 145, 95, -1},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " tag " << c.tag);
    ClassDravix dx(TestPaths::PresetsFile());
    ASSERT_EQ(dx.InitParamsFromPresetsFile(c.model), 0);
    dx.ParamUpdate(ClassDravix::TagPortId, c.tag144);  // polled: read-only on model 4
    dx.SetParamValue(c.tag, c.value);
    EXPECT_EQ(OnlineLink::FollowUpKind(dx, c.tag), c.kind);
  }
}

TEST(OnlineLinkRules, ProbeWordsAndCountWords) {
  EXPECT_EQ(OnlineLink::AddressingModeFromProbe(21845), 0);
  for (int16_t word : {0, 1, -21845, 21844}) EXPECT_EQ(OnlineLink::AddressingModeFromProbe(word), 1);
  EXPECT_EQ(OnlineLink::ParamCountWordIndex(4), 14);
  for (int16_t model : {0, 1, 2, 3, 5}) EXPECT_EQ(OnlineLink::ParamCountWordIndex(model), 8);
  EXPECT_EQ(OnlineLink::TagFromText("145"), 145);
  EXPECT_EQ(OnlineLink::TagFromText(""), -1);
  EXPECT_EQ(OnlineLink::TagFromText("70000"), -1);
}

TEST_F(LinkTest, TheQuestionOffersWriteOnlyWithAModelAndAnswersByKey) {
  StartWindow();
  struct Case {
    const char* key;
    int16_t option;
  };
  for (const Case& c : {Case{"Read", 0}, Case{"Write", 1}, Case{"Cancel", 2}}) {
    FormReadWritePrompt prompt(DX());
    EXPECT_EQ(prompt.windowTitle(), Global::AppTitle());
    prompt.Toolbar1_ButtonClick(c.key);
    EXPECT_EQ(prompt.OptionSelected, c.option) << c.key;
  }
  {
    FormReadWritePrompt prompt(DX());
    EXPECT_FALSE(prompt.Button("Write")->isEnabled());
    EXPECT_EQ(prompt.Button("Read")->text(), "       &Read       ");
  }
  ASSERT_EQ(DX().InitParamsFromPresetsFile(3), 0);
  FormReadWritePrompt prompt(DX());
  EXPECT_TRUE(prompt.Button("Write")->isEnabled());
  static_cast<QDialog&>(prompt).reject();  // Esc or the close box
  EXPECT_EQ(prompt.OptionSelected, 2);
}

TEST_F(LinkTest, TheProgressWindowStartsEmptyOverTheWholeTable) {
  StartWindow();
  ASSERT_EQ(DX().InitParamsFromPresetsFile(1), 0);
  FormProgressBar progress(DX());
  EXPECT_EQ(progress.windowTitle(), "Progress");
  EXPECT_EQ(progress.ProgressBar1->value(), progress.ProgressBar1->minimum());
  EXPECT_EQ(progress.ProgressBar1->maximum(), DX().ParamCount());
  EXPECT_EQ(progress.Label1->text(), "");
}

}  // namespace
