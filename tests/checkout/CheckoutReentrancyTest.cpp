// Every change a checkout window makes is an assignment that, online, waits for the link's
// single write while the message queue runs, so the window's own timer and clicks, a model
// load and the window's close can all run inside one of its own pending writes. Through the
// real main window against a simulator that answers late, so that writes queue up.
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "tests/checkout/CheckoutLinkFixture.h"

namespace {

using namespace LinkTesting;

class CheckoutReentrancy : public CheckoutLinkTest {
 protected:
  // Each reply a second late: a write stays on the wire while the test acts inside the next
  // assignment's wait, however busy the machine is (the link's time-out lies far beyond).
  void Online(int model) {
    CheckoutLinkTest::Online({"--model", QString::number(model), "--fault-slow", "1", "--slow-ms", "1000"});
  }

  // Runs click, whose assignment waits while another write is on the wire, and action
  // inside that wait; true when the action did run inside it.
  bool InsideAWait(const std::function<void()>& click, const std::function<void()>& action) {
    bool clicking = false, ranInside = false;
    QTimer::singleShot(0, window.get(), [&] {
      ranInside = clicking && window->Mbaxp1()->RequestBusy(ClassDravix::SingleWriteRequest);
      action();
    });
    clicking = true;
    click();
    clicking = false;
    return ranInside;
  }

  // A model loaded by a handler while offline, as the link's identification loads one (File >
  // New itself waits until no assignment waits).
  void LoadModel(int16_t model) {
    window->GoOffline();
    ASSERT_EQ(DX().InitParamsFromPresetsFile(model), 0);
  }

  void ExpectNoWriteErrors() {
    for (const auto& m : messages)
      EXPECT_FALSE(m.Prompt.startsWith(QStringLiteral("Error writing"))) << m.Prompt.toStdString();
  }
};

TEST_F(CheckoutReentrancy, TicksOptionsAndSwitchesRunInsideTheWindowsOwnPendingWrite) {
  Online(2);
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  int ticksInside = 0;
  bool waiting = false;
  QObject::connect(w->TimerUpate, &QTimer::timeout, [&] { ticksInside += waiting ? 1 : 0; });

  QTest::mouseClick(w->OptionAout1[1], Qt::LeftButton);  // on the wire: 142 = 2500
  waiting = true;
  const bool inside = InsideAWait([&] { QTest::mouseClick(w->OptionAout2[3], Qt::LeftButton); },  // 143 = 7500 waits
                                  [&] {
                                    QTest::mouseClick(w->OptionAout3[2], Qt::LeftButton);  // 144 = 5000
                                    QTest::mouseClick(w->imgDigOut[0], Qt::LeftButton);    // 140 = 1
                                    QTest::mouseClick(w->CommandAout1Next, Qt::LeftButton);  // 142 = 5000
                                  });
  waiting = false;
  EXPECT_TRUE(inside);
  EXPECT_GE(ticksInside, 1) << "the refresh timer ran inside the waiting assignment";
  ASSERT_TRUE(WritesDone());
  ExpectNoWriteErrors();
  // Each click reached the model and the controller, and the window shows them.
  const std::pair<int16_t, int32_t> expected[] = {{142, 5000}, {143, 7500}, {144, 5000}, {140, 1}};
  for (const auto& [tag, value] : expected) EXPECT_EQ(DX().ParamValue(tag), value) << tag;
  EXPECT_TRUE(w->OptionAout1[2]->isChecked());
  EXPECT_EQ(w->imgDigOut[0]->Picture(), CheckoutRules::SwitchOn);
  window->GoOffline();
  for (const auto& [tag, value] : expected) EXPECT_EQ(ReadDeviceRegister(tag), value) << tag;
}

TEST_F(CheckoutReentrancy, AModelLoadInsideAPendingWriteGetsNothingOfTheWindow) {
  Online(2);
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->OptionAout1[2], Qt::LeftButton);  // on the wire
  ASSERT_EQ(DX().ParamValue(140), 0);
  // The switch's assignment of 1 to tag 140 waits; the second hardware's model is loaded.
  bool changedAfterLoad = false;
  EXPECT_TRUE(InsideAWait([&] { QTest::mouseClick(w->imgDigOut[0], Qt::LeftButton); }, [&] {
    LoadModel(4);
    changedAfterLoad = DX().FileChangesNeedSaving();
  }));
  ASSERT_EQ(DX().Model(), 4);
  // Tag 140 is the controller's second baud code on this model: it keeps its preset.
  EXPECT_EQ(DX().ParamValue(140), DX().ParamPreset(140));
  EXPECT_EQ(DX().FileChangesNeedSaving(), changedAfterLoad) << "a dropped value marks nothing changed";
  // The window has seen the other hardware and refuses to write.
  EXPECT_FALSE(w->imgDigOut[0]->isEnabled());
  const std::vector<int32_t> before = [&] {
    std::vector<int32_t> v;
    for (int16_t t = 0; t < DX().ParamCount(); ++t) v.push_back(DX().ParamValue(t));
    return v;
  }();
  w->imgDigOut_Click(1);
  w->OptionAout3_Click(4);
  for (int16_t t = 0; t < DX().ParamCount(); ++t) EXPECT_EQ(DX().ParamValue(t), before[size_t(t)]) << t;
  EXPECT_EQ(ReadDeviceRegister(140), 0) << "the waiting write never reached the controller";
  ExpectNoWriteErrors();
}

TEST_F(CheckoutReentrancy, AModelLoadDuringTheOpeningStopsTheOpeningsWrites) {
  Online(2);
  // The opening's first routing write goes on the wire; the model load runs inside the
  // wait of the second.
  bool loaded = false, changedAfterLoad = false;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (loaded || !DX().ParamWritePending(90)) return;
    loaded = true;
    LoadModel(4);
    changedAfterLoad = DX().FileChangesNeedSaving();
  });
  poll.start();
  window->mnuToolsCheckout_Click();
  FormCheckout* w = Find<FormCheckout>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return loaded && w->TimerUpate->isActive(); }));
  poll.stop();
  ASSERT_TRUE(WritesDone());
  ASSERT_EQ(DX().Model(), 4);
  for (int16_t t : {90, 91, 111, 112, 113, 142, 143, 144})
    EXPECT_EQ(DX().ParamValue(t), DX().ParamPreset(t)) << "tag " << t << " of the DX5210-TPX";
  EXPECT_EQ(DX().FileChangesNeedSaving(), changedAfterLoad);
  for (QRadioButton* option : w->OptionAout3) EXPECT_FALSE(option->isChecked());
  // The writes after the load never reached the controller.
  for (int16_t t : {91, 111, 112, 113}) EXPECT_EQ(ReadDeviceRegister(t), 0) << t;
  ExpectNoWriteErrors();
}

TEST_F(CheckoutReentrancy, AWindowClosedInsideItsOwnPendingWriteClosesOnceTheWriteEnds) {
  struct Case {
    const char* name;
    int model;
    bool closeButton;  // else the close box
  };
  for (const Case& c : {Case{"base window, Close", 2, true}, Case{"base window, close box", 2, false},
                        Case{"second hardware's window, close box", 4, false}}) {
    SCOPED_TRACE(c.name);
    Online(c.model);
    CheckoutWindow* w = c.model == 4 ? static_cast<CheckoutWindow*>(Checkout<FormCheckoutTpx>())
                                     : static_cast<CheckoutWindow*>(Checkout<FormCheckout>());
    ASSERT_NE(w, nullptr);
    QPointer<CheckoutWindow> alive(w);
    QPointer<QMdiSubWindow> frame(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    PictureBox* first = c.model == 4 ? static_cast<FormCheckoutTpx*>(w)->imgRelOut[0]
                                     : static_cast<FormCheckout*>(w)->imgDigOut[0];
    PictureBox* second = c.model == 4 ? static_cast<FormCheckoutTpx*>(w)->imgRelOut[1]
                                      : static_cast<FormCheckout*>(w)->imgDigOut[1];
    const int16_t firstTag = c.model == 4 ? 102 : 140, secondTag = int16_t(firstTag + 1);
    QTest::mouseClick(first, Qt::LeftButton);  // on the wire
    bool openAfterClose = false;
    EXPECT_TRUE(InsideAWait([&] { QTest::mouseClick(second, Qt::LeftButton); },  // waits, then refreshes
                            [&] {
                              if (c.closeButton) static_cast<FormCheckout*>(w)->CommandClose->click();
                              else frame->close();
                              openAfterClose = !alive.isNull();
                            }));
    EXPECT_TRUE(openAfterClose);
    ASSERT_FALSE(alive.isNull()) << "closed under its own waiting assignment";
    EXPECT_EQ(second->Picture(), CheckoutRules::SwitchOn);  // the click's refresh ran
    EXPECT_TRUE(PumpUntil([&] { return alive.isNull() && frame.isNull(); }))
        << "a held close is carried out once the wait has ended";
    ASSERT_TRUE(WritesDone());
    window->GoOffline();
    EXPECT_EQ(ReadDeviceRegister(firstTag), 1);
    EXPECT_EQ(ReadDeviceRegister(secondTag), 1);
    ExpectNoWriteErrors();
    window.reset();
    sim.reset();
    messages.clear();
    outcomes.clear();
  }
}

TEST_F(CheckoutReentrancy, AWindowClosedDuringItsOpeningClosesOnceTheOpeningEnds) {
  Online(1);
  bool closed = false;
  QPointer<QMdiSubWindow> frame;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (closed || !DX().ParamWritePending(90)) return;
    closed = true;
    frame = qobject_cast<QMdiSubWindow*>(Find<FormCheckout>()->parentWidget());
    frame->close();
  });
  poll.start();
  window->mnuToolsCheckout_Click();
  ASSERT_TRUE(PumpUntil([&] { return closed && frame.isNull(); }));
  poll.stop();
  EXPECT_EQ(Find<FormCheckout>(), nullptr);
  ASSERT_TRUE(WritesDone());
  // The opening went on to its end before the window closed.
  window->GoOffline();
  const std::pair<int16_t, int> routed[] = {{90, 140}, {91, 141}, {111, 142}, {112, 143}, {113, 144}};
  for (const auto& [selector, test] : routed) EXPECT_EQ(ReadDeviceRegister(selector), test) << selector;
  ExpectNoWriteErrors();
}

}  // namespace
