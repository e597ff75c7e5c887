// The checkout windows online through the real main window, the real Modbus master and the
// controller simulator on a pseudo-terminal: the controller's registers after the opening,
// an option, Next and a switch click; no write when everything already holds; the outputs'
// status coming back from the controller into the window; and a window of the other
// hardware that writes nothing into the controller's link settings.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/checkout/CheckoutLinkFixture.h"

namespace {

using namespace LinkTesting;

class CheckoutOnline : public CheckoutLinkTest {
 protected:
  void Online(int model) { CheckoutLinkTest::Online({"--model", QString::number(model)}); }

  void Close(QWidget* w) {
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(CheckoutOnline, TheControllerFollowsTheBaseWindow) {
  Online(2);
  for (int16_t t : {90, 91, 111, 112, 113, 140, 141, 142, 143, 144}) ASSERT_EQ(Device(t), 0) << t;
  const size_t before = Writes();
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  // The five selectors differed; the levels were already 0.
  EXPECT_EQ(Writes() - before, 5u);
  const std::pair<int16_t, int> routed[] = {{90, 140}, {91, 141}, {111, 142}, {112, 143}, {113, 144}};
  for (const auto& [selector, test] : routed) EXPECT_EQ(Device(selector), test) << selector;

  QTest::mouseClick(w->OptionAout2[3], Qt::LeftButton);
  EXPECT_EQ(Device(143), 7500);
  QTest::mouseClick(w->OptionAout1[4], Qt::LeftButton);
  EXPECT_EQ(Device(142), 10000);
  QTest::mouseClick(w->CommandAout1Next, Qt::LeftButton);  // from 4 to 0
  EXPECT_TRUE(w->OptionAout1[0]->isChecked());
  EXPECT_EQ(Device(142), 0);
  QTest::mouseClick(w->imgDigOut[0], Qt::LeftButton);
  EXPECT_EQ(w->imgDigOut[0]->Picture(), CheckoutRules::SwitchOn);
  EXPECT_EQ(Device(140), 1);
  EXPECT_EQ(Writes() - before, 9u);

  // The outputs' status, as the controller reports it, reaches the window.
  EXPECT_TRUE(PumpUntil([&] { return w->txtAOut2->text() == "7500" && w->txtDOut1->text() == "1"; }))
      << w->txtAOut2->text().toStdString() << " " << w->txtDOut1->text().toStdString();
  EXPECT_EQ(w->txtAOut1->text(), "0");
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(CheckoutOnline, NothingIsWrittenWhenTheSelectorsAndLevelsHold) {
  Online(1);
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->imgDigOut[1], Qt::LeftButton);
  ASSERT_TRUE(WritesDone());
  Close(w);

  // Routing, levels at 0 and the switch as left: the opening sends nothing.
  size_t before = Writes();
  w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(Writes(), before);
  EXPECT_EQ(Device(141), 1);

  // Only a level that differs is written again.
  QTest::mouseClick(w->OptionAout3[2], Qt::LeftButton);
  ASSERT_EQ(Device(144), 5000);
  Close(w);
  before = Writes();
  w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Writes() - before, 1u);
  EXPECT_EQ(Device(144), 0);
  EXPECT_EQ(Device(141), 1);
}

TEST_F(CheckoutOnline, TheControllerFollowsTheSecondHardwaresWindow) {
  Online(4);
  const size_t before = Writes();
  FormCheckoutTpx* w = Checkout<FormCheckoutTpx>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Writes() - before, 4u);
  for (int16_t t = 87; t <= 90; ++t) EXPECT_EQ(Device(t), uint16_t(-2048)) << t;
  QTest::mouseClick(w->OptionAout4[3], Qt::LeftButton);
  EXPECT_EQ(Device(90), 1023);
  QTest::mouseClick(w->OptionAout4[4], Qt::LeftButton);
  EXPECT_EQ(Device(90), 2047);
  QTest::mouseClick(w->CommandAout4Next, Qt::LeftButton);
  EXPECT_EQ(Device(90), uint16_t(-2048));
  QTest::mouseClick(w->imgRelOut[3], Qt::LeftButton);
  EXPECT_EQ(w->txtROut[3]->text(), "1");  // at once
  EXPECT_EQ(Device(105), 1);
  // The polls confirm the levels: the text shows the signed level the controller holds.
  EXPECT_TRUE(PumpUntil([&] { return w->txtAOut[3]->text() == "-2048"; }));
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(CheckoutOnline, TheBaseWindowNeverWritesTheSecondHardwaresLinkSettings) {
  ASSERT_TRUE(StartSim({"--model", "4"}));
  StartWindow();
  // Opened before any model is loaded, then the link identifies a DX5210-TPX.
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Checkout - outputs disabled: no model loaded");
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  ASSERT_EQ(DX().Model(), 4);
  const int baud2 = Device(140), parity2 = Device(141), port = Device(144);
  const size_t before = Writes();
  w->imgDigOut_Click(0);
  w->imgDigOut_Click(1);
  w->OptionAout3_Click(4);
  w->CommandAout1Next_Click();
  EXPECT_TRUE(PumpUntil([&] { return !w->imgDigOut[0]->isEnabled(); }));
  EXPECT_EQ(w->windowTitle(), "Checkout - outputs disabled: the loaded DX5210-TPX is not a DX5200");
  EXPECT_EQ(Writes(), before);
  EXPECT_EQ(Device(140), baud2);
  EXPECT_EQ(Device(141), parity2);
  EXPECT_EQ(Device(144), port);
  // The link goes on, and so does the window's display.
  ASSERT_TRUE(WaitRefresh());
  EXPECT_TRUE(PumpUntil([&] { return w->lblAinStatus[0]->text() == QString::number(DX().ParamValue(17)); }));
}

}  // namespace
