// The checkout windows offline, against the model of a parameter file or of the presets:
// the opening's writes and the change flags, options, Next and switches, the refresh of
// lamps, switches, texts and bars, reopening, and the own-hardware rule.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include "tests/checkout/CheckoutFixture.h"

namespace {

using CheckoutRules::LampLit;
using CheckoutRules::LampUnlit;
using CheckoutRules::SwitchOff;
using CheckoutRules::SwitchOn;

// The routing the base window's opening makes: selector, test parameter.
constexpr std::pair<int16_t, int16_t> kRouting[] = {{90, 140}, {91, 141}, {111, 142}, {112, 143}, {113, 144}};

// Every test here works on the fixture's dx model without a link. Values written through the
// window show up in dx at once, and each test checks dx's values and its two change flags.
class CheckoutOffline : public CheckoutTest {
 protected:
  // A parameter file of model with the given values on top of its presets; read-only
  // values only as the controller's (polled) values when `polled`.
  QString MakeFile(int16_t model, const std::vector<std::pair<int16_t, int32_t>>& values,
                   bool polled = false) {
    // Builds the file in its own ClassDravix rather than in dx, so making a file never touches the
    // model under test.
    ClassDravix file(TestPaths::PresetsFile());
    EXPECT_EQ(file.InitParamsFromPresetsFile(model), 0);
    // Each pair is tag then value. Later pairs overwrite earlier ones for the same tag.
    for (const auto& [tag, value] : values) {
      // ParamUpdate takes the value as one the controller reported. SetParamValue sets it as the
      // file's own value.
      if (polled) file.ParamUpdate(tag, value);
      else file.SetParamValue(tag, value);
    }
    // The running counter gives each file of a test its own name (file0.dx, file1.dx, and so on).
    // All of them go when dir_ is destroyed with the fixture.
    const QString path = dir_.filePath(QStringLiteral("file%1.dx").arg(files_++));
    EXPECT_EQ(file.SaveFile(path), 0);
    return path;
  }

  void OpenFile(const QString& path) {
    // Asserts that the freshly opened file has nothing to save, so any later change flag can only
    // come from the window's opening.
    ASSERT_EQ(dx.OpenFile(path), 0);
    ASSERT_FALSE(dx.FileChangesNeedSaving());
  }

  // Returns the index of the first checked option, or -1 when none is checked, as before a
  // window's opening has run.
  static int Selected(const std::array<QRadioButton*, 5>& options) {
    for (size_t k = 0; k < options.size(); ++k)
      if (options[k]->isChecked()) return int(k);
    return -1;
  }

  QTemporaryDir dir_;
  int files_ = 0;
};

TEST_F(CheckoutOffline, OpeningRoutesTheOutputsAndZeroesTheAnalogTestLevels) {
  // A file whose selectors point elsewhere and whose levels are not 0.
  OpenFile(MakeFile(1, {{90, 5}, {113, 7}, {142, 2500}, {144, 10000}, {140, 1}}));
  // Open runs the window's opening, which writes the five selectors of kRouting and sets tags 142
  // to 144 to 0.
  auto w = Open<FormCheckout>();
  for (const auto& [selector, test] : kRouting) EXPECT_EQ(dx.ParamValue(selector), test) << selector;
  for (int16_t t : {142, 143, 144}) EXPECT_EQ(dx.ParamValue(t), 0) << t;
  // Tag 140 was 1 in the file and is still 1 after the opening.
  EXPECT_EQ(dx.ParamValue(140), 1);  // the digital test values keep their state
  // The opening's writes mark both the file and the controller side as needing a save.
  EXPECT_TRUE(dx.FileChangesNeedSaving());
  EXPECT_TRUE(dx.DXChangesNeedSaving());
  // Each option group shows the level of 0 that the opening wrote.
  EXPECT_EQ(Selected(w->OptionAout1), 0);
  EXPECT_EQ(Selected(w->OptionAout2), 0);
  EXPECT_EQ(Selected(w->OptionAout3), 0);

  // Saving keeps the routing.
  const QString saved = dir_.filePath(QStringLiteral("saved.dx"));
  ASSERT_EQ(dx.SaveFile(saved), 0);
  // A second model rereads the saved file, so the routing is checked from disk and not from dx's
  // memory.
  ClassDravix reread(TestPaths::PresetsFile());
  ASSERT_EQ(reread.OpenFile(saved), 0);
  for (const auto& [selector, test] : kRouting) EXPECT_EQ(reread.ParamValue(selector), test);
  // The opening raised no message through the recorder.
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CheckoutOffline, OpeningWritesNothingWhenEverythingHolds) {
  // The routing pairs become the file's values, so every selector already holds its test parameter
  // before the window opens.
  std::vector<std::pair<int16_t, int32_t>> holding(std::begin(kRouting), std::end(kRouting));
  OpenFile(MakeFile(1, holding));
  auto base = Open<FormCheckout>();
  EXPECT_FALSE(dx.FileChangesNeedSaving());
  EXPECT_FALSE(dx.DXChangesNeedSaving());
  EXPECT_EQ(Selected(base->OptionAout1), 0);

  // On model 4 the four analog outputs, tags 87 to 90, already sit at -2048, the lowest level. The
  // TPX opening then has nothing to write.
  OpenFile(MakeFile(4, {{87, -2048}, {88, -2048}, {89, -2048}, {90, -2048}}));
  auto tpx = Open<FormCheckoutTpx>();
  EXPECT_FALSE(dx.FileChangesNeedSaving());
  EXPECT_EQ(Selected(tpx->OptionAout4), 0);
}

TEST_F(CheckoutOffline, SecondHardwareOpeningSetsEveryAnalogOutputToItsLowestLevel) {
  OpenFile(MakeFile(4, {{87, 5}, {102, 1}}));
  auto w = Open<FormCheckoutTpx>();
  // All four outputs go to -2048, including tag 87, which was 5 in the file.
  for (int16_t t = 87; t <= 90; ++t) EXPECT_EQ(dx.ParamValue(t), -2048) << t;
  EXPECT_EQ(dx.ParamValue(102), 1);  // the relays keep their state
  EXPECT_TRUE(dx.FileChangesNeedSaving());
  // Nothing is re-routed: tags 90 and 91 are output levels here.
  EXPECT_EQ(dx.ParamValue(91), dx.ParamPreset(91));
}

TEST_F(CheckoutOffline, OptionsAndNextSetTheLevels) {
  Load(2);
  auto w = Open<FormCheckout>();
  // Pairs each option group with its Next button and the tag it writes.
  const struct {
    std::array<QRadioButton*, 5> options;
    QPushButton* next;
    int16_t tag;
  } base[] = {{w->OptionAout1, w->CommandAout1Next, 142},
              {w->OptionAout2, w->CommandAout2Next, 143},
              {w->OptionAout3, w->CommandAout3Next, 144}};
  // The level of option k is k times 2500. For example, option 3 gives 7500.
  const int32_t levels[] = {0, 2500, 5000, 7500, 10000};
  for (const auto& g : base) {
    SCOPED_TRACE(g.tag);
    // The options are clicked out of order, so each click is seen to write its own option's level
    // rather than step from the last one.
    for (int k : {3, 1, 4, 2}) {
      QTest::mouseClick(g.options[size_t(k)], Qt::LeftButton);
      EXPECT_EQ(dx.ParamValue(g.tag), levels[k]);
    }
    // Next steps from the selected option: 2 -> 3 -> 4 -> 0 -> 1.
    for (int k : {3, 4, 0, 1}) {
      QTest::mouseClick(g.next, Qt::LeftButton);
      EXPECT_EQ(Selected(g.options), k);
      EXPECT_EQ(dx.ParamValue(g.tag), levels[k]);
    }
  }

  Load(4);
  auto tpx = Open<FormCheckoutTpx>();
  // On the TPX window the option levels are -2048, -1024, 0, 1023 and 2047.
  const int32_t tpxLevels[] = {-2048, -1024, 0, 1023, 2047};
  const std::array<QRadioButton*, 5>* groups[] = {&tpx->OptionAout1, &tpx->OptionAout2,
                                                  &tpx->OptionAout3, &tpx->OptionAout4};
  QPushButton* nexts[] = {tpx->CommandAout1Next, tpx->CommandAout2Next, tpx->CommandAout3Next,
                          tpx->CommandAout4Next};
  for (size_t n = 0; n < 4; ++n) {
    // Output n of the TPX window writes tag 87+n. For example, the fourth output writes tag 90.
    const int16_t tag = int16_t(87 + n);
    for (int k : {2, 3, 4}) {
      QTest::mouseClick((*groups[n])[size_t(k)], Qt::LeftButton);
      EXPECT_EQ(dx.ParamValue(tag), tpxLevels[k]) << tag;
    }
    QTest::mouseClick(nexts[n], Qt::LeftButton);  // from 4 to 0
    EXPECT_EQ(Selected(*groups[n]), 0);
    EXPECT_EQ(dx.ParamValue(tag), -2048) << tag;
    // The status text changes only on a timer tick, so the tick is called by hand before its text
    // is checked.
    tpx->TimerUpate_Timer();
    EXPECT_EQ(tpx->txtAOut[n]->text(), "-2048");
  }
}

TEST_F(CheckoutOffline, NextDoesNothingWhileNoOptionIsSelected) {
  Load(2);
  // Built on the stack and never shown, so the opening does not run and no option is checked.
  FormCheckout w(dx);  // its opening has not run: no option selected yet
  const auto before = Values();
  // The handler is called directly, because there is no selected option for Next to step from.
  w.CommandAout1Next_Click();
  EXPECT_EQ(Selected(w.OptionAout1), -1);
  EXPECT_EQ(Values(), before);
  EXPECT_FALSE(dx.FileChangesNeedSaving());
}

TEST_F(CheckoutOffline, ASwitchClickTogglesItsOutputAndShowsItAtOnce) {
  Load(2);
  auto w = Open<FormCheckout>();
  // The tick makes the switch pictures match the model before the first click.
  w->TimerUpate_Timer();
  const struct {
    int32_t before, after;
    CheckoutRules::Picture picture;
  } cases[] = {{0, 1, SwitchOn}, {1, 0, SwitchOff}, {5, 0, SwitchOff}, {-1, 0, SwitchOff}};
  for (int i = 0; i < 2; ++i) {
    const int16_t tag = int16_t(140 + i);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(tag) + " from " + std::to_string(c.before));
      Poll(tag, c.before);
      QTest::mouseClick(w->imgDigOut[size_t(i)], Qt::LeftButton);
      EXPECT_EQ(dx.ParamValue(tag), c.after);
      // The picture changes inside the click's handling, with no timer tick in between.
      EXPECT_EQ(w->imgDigOut[size_t(i)]->Picture(), c.picture);  // without a timer tick
    }
  }

  Load(4);
  auto tpx = Open<FormCheckoutTpx>();
  for (int i = 0; i < 4; ++i) {
    const int16_t tag = int16_t(102 + i);
    // A relay value of 2 shows the switch on and its text as "2". The first click then writes 0,
    // and the second writes 1.
    Poll(tag, 2);
    tpx->TimerUpate_Timer();
    EXPECT_EQ(tpx->imgRelOut[size_t(i)]->Picture(), SwitchOn);
    EXPECT_EQ(tpx->txtROut[size_t(i)]->text(), "2");
    QTest::mouseClick(tpx->imgRelOut[size_t(i)], Qt::LeftButton);
    EXPECT_EQ(dx.ParamValue(tag), 0);
    EXPECT_EQ(tpx->imgRelOut[size_t(i)]->Picture(), SwitchOff);
    EXPECT_EQ(tpx->txtROut[size_t(i)]->text(), "0");
    QTest::mouseClick(tpx->imgRelOut[size_t(i)], Qt::LeftButton);
    EXPECT_EQ(dx.ParamValue(tag), 1);
    EXPECT_EQ(tpx->txtROut[size_t(i)]->text(), "1");
  }
}

TEST_F(CheckoutOffline, RefreshFollowsTheModelsValues) {
  Load(1);
  auto w = Open<FormCheckout>();
  Poll(17, 4092);
  Poll(18, 5000);   // above the bar: the bar is full, the text true
  Poll(19, 1050);
  Poll(20, -3);
  Poll(66, 40000);
  Poll(53, 1);
  Poll(55, 5);
  Poll(120, 2500);
  Poll(121, 65535);
  Poll(122, -1);
  Poll(140, 1);
  Poll(98, 1);
  Poll(99, -7);
  // One tick refreshes every lamp, switch, text and bar from the values just polled.
  w->TimerUpate_Timer();
  EXPECT_EQ(w->lblAinStatus[0]->text(), "4092");
  EXPECT_EQ(w->pbAin[0]->value(), 4092);
  EXPECT_EQ(w->lblAinStatus[1]->text(), "5000");
  // The base window's analog bar stops at 4092, so the count of 5000 shows a full bar while its
  // text stays "5000".
  EXPECT_EQ(w->pbAin[1]->value(), 4092);
  EXPECT_EQ(w->lblAinVolts[0]->text(), dx.FormatRaw(1050, 19));
  // The text gives the raw count in hundredths of a volt, so 1050 reads "10.50 V" and -3 reads
  // "-0.03 V".
  EXPECT_EQ(w->lblAinVolts[0]->text(), "10.50 V");
  EXPECT_EQ(w->lblAinVolts[1]->text(), "-0.03 V");
  EXPECT_EQ(w->lblFinHertz->text(), "40000 Hz");
  EXPECT_EQ(w->pbFin->value(), 40000);
  const CheckoutRules::Picture lamps[] = {LampLit, LampUnlit, LampLit, LampUnlit};
  // A lamp is lit for the polled values 1 and 5 on tags 53 and 55. Tags 54 and 56 were not polled
  // and show unlit.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w->imgDigIn[i]->Picture(), lamps[i]) << i;
  EXPECT_EQ(w->txtAOut1->text(), "2500");
  EXPECT_EQ(w->txtAOut2->text(), "65535");
  EXPECT_EQ(w->txtAOut3->text(), "-1");
  EXPECT_EQ(w->imgDigOut[0]->Picture(), SwitchOn);
  EXPECT_EQ(w->imgDigOut[1]->Picture(), SwitchOff);
  EXPECT_EQ(w->txtDOut1->text(), "1");
  EXPECT_EQ(w->txtDOut2->text(), "-7");

  // A negative count leaves the bar empty; the next values move everything back.
  Poll(17, -20);
  Poll(53, 0);
  Poll(140, 0);
  w->TimerUpate_Timer();
  EXPECT_EQ(w->lblAinStatus[0]->text(), "-20");
  // A negative count clamps the bar to 0, while the status text still shows "-20".
  EXPECT_EQ(w->pbAin[0]->value(), 0);
  EXPECT_EQ(w->imgDigIn[0]->Picture(), LampUnlit);
  EXPECT_EQ(w->imgDigOut[0]->Picture(), SwitchOff);

  // With the file closed, the formatted values are empty; counts, texts and pictures stay.
  Poll(53, 1);
  // Once the file is closed, FormatRaw has nothing to format with. The raw counts and the pictures
  // are still read, so the lamp follows the 1 polled just before.
  dx.CloseFile();
  w->TimerUpate_Timer();
  EXPECT_EQ(w->lblAinVolts[0]->text(), "");
  EXPECT_EQ(w->lblFinHertz->text(), "");
  EXPECT_EQ(w->lblAinStatus[0]->text(), "-20");
  EXPECT_EQ(w->txtAOut1->text(), "2500");
  EXPECT_EQ(w->imgDigIn[0]->Picture(), LampLit);
}

TEST_F(CheckoutOffline, SecondHardwareRefreshFollowsTheModelsValues) {
  Load(4);
  auto w = Open<FormCheckoutTpx>();
  Poll(34, -4096);
  Poll(35, 4095);
  Poll(36, -5000);
  Poll(46, -1000);
  Poll(55, 4092);
  Poll(56, 7000);
  Poll(61, 200);
  Poll(68, 40000);
  Poll(69, 65535);
  Poll(26, 1);
  Poll(88, 1023);
  w->TimerUpate_Timer();
  EXPECT_EQ(w->lblAinStatus[0]->text(), "-4096");
  // On the TPX window the bar shows the count plus 4096, clamped to 0 to 8191. So -4096 gives 0,
  // 4095 gives 8191, and -5000 clamps to 0.
  EXPECT_EQ(w->pbAin[0]->value(), 0);
  EXPECT_EQ(w->lblAinStatus[1]->text(), "4095");
  EXPECT_EQ(w->pbAin[1]->value(), 8191);
  EXPECT_EQ(w->lblAinStatus[2]->text(), "-5000");
  EXPECT_EQ(w->pbAin[2]->value(), 0);
  EXPECT_EQ(w->pbAin[3]->value(), 4096);
  EXPECT_EQ(w->lblAinVolts[0]->text(), "-10.00 V");
  EXPECT_EQ(w->pbCin[0]->value(), 4092);
  EXPECT_EQ(w->lblCinStatus[1]->text(), "7000");
  // The current input bar also stops at 4092, so 7000 shows full.
  EXPECT_EQ(w->pbCin[1]->value(), 4092);
  EXPECT_EQ(w->lblCinMa[0]->text(), "20.0mA");
  EXPECT_EQ(w->lblFinHertz[0]->text(), "40000 Hz");
  EXPECT_EQ(w->pbFin[0]->value(), 40000);
  EXPECT_EQ(w->lblFinHertz[1]->text(), "65535 Hz");
  // The frequency bar stops at 40000, so 65535 Hz shows a full bar of 40000.
  EXPECT_EQ(w->pbFin[1]->value(), 40000);
  EXPECT_EQ(w->imgDigIn[0]->Picture(), LampUnlit);
  EXPECT_EQ(w->imgDigIn[1]->Picture(), LampLit);
  EXPECT_EQ(w->txtAOut[0]->text(), "-2048");
  EXPECT_EQ(w->txtAOut[1]->text(), "1023");
}

TEST_F(CheckoutOffline, VoltageBarsShowTheWholeRangeOfAFilesValues) {
  // A file may hold any 32-bit value; the bar's offset of 4096 must not wrap the largest
  // ones round to an empty bar.
  const int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
  // The extremes go in as polled values, since a read-only input takes its value only from the
  // controller.
  OpenFile(MakeFile(4, {{34, top}, {35, top - 4095}, {36, bottom}, {37, bottom + 4096}}, true));
  auto w = Open<FormCheckoutTpx>();
  w->TimerUpate_Timer();
  const struct {
    int32_t count;
    int bar;
  } cases[] = {{top, 8191}, {top - 4095, 8191}, {bottom, 0}, {bottom + 4096, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w->lblAinStatus[i]->text(), QString::number(cases[i].count)) << i;
    EXPECT_EQ(w->pbAin[i]->value(), cases[i].bar) << cases[i].count;
  }
}

TEST_F(CheckoutOffline, ReopeningZeroesTheAnalogLevelsAndKeepsTheSwitches) {
  Load(2);
  {
    // The window lives only inside this block, so the second Open below runs a fresh opening.
    auto w = Open<FormCheckout>();
    QTest::mouseClick(w->OptionAout1[3], Qt::LeftButton);
    QTest::mouseClick(w->OptionAout2[4], Qt::LeftButton);
    QTest::mouseClick(w->OptionAout3[1], Qt::LeftButton);
    QTest::mouseClick(w->imgDigOut[1], Qt::LeftButton);
    ASSERT_EQ(dx.ParamValue(143), 10000);
    // The Close button must hide the window.
    w->CommandClose->click();
    EXPECT_FALSE(w->isVisible());
  }
  auto w = Open<FormCheckout>();
  // The reopening zeroes the three analog levels again, including the 10000 left on tag 143.
  for (int16_t t : {142, 143, 144}) EXPECT_EQ(dx.ParamValue(t), 0) << t;
  // The switch clicked in the first window keeps its value of 1.
  EXPECT_EQ(dx.ParamValue(141), 1);
  EXPECT_EQ(Selected(w->OptionAout1), 0);
  EXPECT_EQ(Selected(w->OptionAout2), 0);
  EXPECT_EQ(Selected(w->OptionAout3), 0);
}

TEST_F(CheckoutOffline, AWindowWritesNothingIntoAnotherHardwaresModel) {
  // The base window open on model 2; then the second hardware's model is loaded.
  Load(2);
  auto base = Open<FormCheckout>();
  // The opening has routed tag 90 while model 2 was loaded.
  ASSERT_EQ(dx.ParamValue(90), 140);
  // The second hardware's model replaces the loaded one while the base window stays open.
  Load(4);
  const auto before = Values();
  // The controls are disabled by the next refresh; a click that reaches a handler before
  // it is refused as well.
  base->imgDigOut_Click(0);
  base->OptionAout1_Click(2);
  base->CommandAout2Next_Click();
  EXPECT_EQ(Values(), before) << "tags 140, 141 and 144 are the controller's link settings here";
  EXPECT_EQ(base->windowTitle(), "Checkout - outputs disabled: the loaded DX5210-TPX is not a DX5200");
  for (QWidget* c : {static_cast<QWidget*>(base->OptionAout1[0]), static_cast<QWidget*>(base->CommandAout3Next),
                     static_cast<QWidget*>(base->imgDigOut[1])})
    EXPECT_FALSE(c->isEnabled());
  // After the refresh the control is disabled, so a real click does not reach a handler.
  QTest::mouseClick(base->imgDigOut[0], Qt::LeftButton);
  EXPECT_EQ(Values(), before);
  // Reading for the display goes on.
  Poll(17, 321);
  // The display still reads the model's values while the outputs are refused.
  base->TimerUpate_Timer();
  EXPECT_EQ(base->lblAinStatus[0]->text(), "321");

  // Its own hardware's model again: the window takes up work.
  Load(1);
  base->TimerUpate_Timer();
  EXPECT_EQ(base->windowTitle(), "Checkout");
  EXPECT_TRUE(base->OptionAout1[0]->isEnabled());
  EXPECT_TRUE(base->imgDigOut[0]->isEnabled());
  // The status boxes are never enabled, whichever model is loaded.
  EXPECT_FALSE(base->txtAOut1->isEnabled());  // a status box stays a display
  QTest::mouseClick(base->imgDigOut[0], Qt::LeftButton);
  EXPECT_EQ(dx.ParamValue(140), 1);
  QTest::mouseClick(base->OptionAout2[4], Qt::LeftButton);
  EXPECT_EQ(dx.ParamValue(143), 10000);
}

TEST_F(CheckoutOffline, AWindowOpenedOnAnotherHardwareMakesNoOpeningWrites) {
  const struct {
    int16_t model;
    bool tpxWindow;
    const char* caption;
  } cases[] = {
      {4, false, "Checkout - outputs disabled: the loaded DX5210-TPX is not a DX5200"},
      {2, true, "Checkout - outputs disabled: the loaded DX5200-PID is not a DX5210"},
      {0, false, "Checkout - outputs disabled: no model loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // A model of 0 stands for closing the file, so no model is loaded at all.
    if (c.model) Load(c.model);
    else dx.CloseFile();
    const auto before = Values();
    // Holds either window type, so the title can be checked after the branch.
    std::unique_ptr<CheckoutWindow> w;
    std::array<QRadioButton*, 5> options;
    if (c.tpxWindow) {
      auto tpx = Open<FormCheckoutTpx>();
      options = tpx->OptionAout1;
      tpx->CommandAout1Next_Click();
      tpx->imgRelOut_Click(0);
      w = std::move(tpx);
    } else {
      auto base = Open<FormCheckout>();
      options = base->OptionAout1;
      base->CommandAout1Next_Click();
      base->imgDigOut_Click(1);
      w = std::move(base);
    }
    EXPECT_EQ(Values(), before);
    EXPECT_FALSE(dx.FileChangesNeedSaving());
    // No option is selected, because the opening made no writes.
    EXPECT_EQ(Selected(options), -1);
    EXPECT_FALSE(options[0]->isEnabled());
    EXPECT_EQ(w->windowTitle(), c.caption);
  }
}

TEST_F(CheckoutOffline, AModelWithoutTheWindowsTagsIsNotWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("short.dx"));
  const auto units = ModelFixture::DefaultUnits();
  // Builds a presets file whose model 2 lacks tag 144 and whose model 4 lacks tag 105, the last
  // tag each window writes.
  ModelFixture::WritePresets(path, {{2, ModelFixture::DefaultRows(2, 144)}, {4, ModelFixture::DefaultRows(4, 105)}},
                             &units);
  ClassDravix shortModel(path);
  for (int16_t model : {int16_t(2), int16_t(4)}) {
    ASSERT_EQ(shortModel.InitParamsFromPresetsFile(model), 0);
    std::unique_ptr<CheckoutWindow> w;
    // The window is built on shortModel instead of dx, so Open's helper cannot be used.
    if (model == 4) w = std::make_unique<FormCheckoutTpx>(shortModel);
    else w = std::make_unique<FormCheckout>(shortModel);
    w->show();
    // The refresh timer runs once the opening has finished, so the wait ends after any opening
    // writes would have happened.
    ASSERT_TRUE(LinkTesting::PumpUntil([&] { return w->TimerUpate->isActive(); }));
    // A tick sets the title, which names the model and the tag it lacks.
    w->TimerUpate_Timer();
    EXPECT_FALSE(shortModel.FileChangesNeedSaving());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Checkout - outputs disabled: the loaded %1 has no tag %2")
                                    .arg(shortModel.ModelTableNames(model))
                                    .arg(model == 4 ? 105 : 144));
  }
}

}  // namespace
