// Tools > "Checkout..." in the real main window: the window of the loaded model's hardware
// as a child of the document area, a second Show that only brings it to the front, and its
// Close button and close box ending it with its frame.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/Twips.h"
#include "tests/checkout/CheckoutLinkFixture.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace {

class CheckoutMenu : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start(QStringLiteral("/CHECKOUT"));  // the item is shown only with the switch
    window->show();
  }

  template <class Window>
  std::vector<Window*> Windows() const {
    return CheckoutWindows<Window>(*window);
  }

  // Tools > Checkout... and the opening it starts.
  template <class Window>
  Window* Checkout() {
    window->mnuToolsCheckout->trigger();
    const auto open = Windows<Window>();
    EXPECT_EQ(open.size(), 1u);
    if (open.size() != 1) return nullptr;
    Window* w = open.front();
    EXPECT_TRUE(LinkTesting::PumpUntil([&] { return w->TimerUpate->isActive(); }));
    return w;
  }

  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
};

TEST_F(CheckoutMenu, OpensTheWindowOfTheLoadedHardware) {
  for (int16_t model : {1, 2, 3}) {
    SCOPED_TRACE(model);
    ASSERT_EQ(window->DX.InitParamsFromPresetsFile(model), 0);
    ASSERT_TRUE(window->mnuToolsCheckout->isEnabled());
    FormCheckout* w = Checkout<FormCheckout>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Windows<FormCheckoutTpx>().empty());
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(window->MdiArea->activeSubWindow(), frame);
    EXPECT_EQ(frame->windowTitle(), "Checkout");
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->DX.ParamValue(90), 140);
    QPointer<QMdiSubWindow> alive(frame);
    w->CommandClose->click();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    Settle();
    EXPECT_TRUE(alive.isNull());
  }

  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(4), 0);
  FormCheckoutTpx* tpx = Checkout<FormCheckoutTpx>();
  ASSERT_NE(tpx, nullptr);
  EXPECT_TRUE(Windows<FormCheckout>().empty());
  EXPECT_EQ(window->DX.ParamValue(87), -2048);
  QPointer<QMdiSubWindow> frame(qobject_cast<QMdiSubWindow*>(tpx->parentWidget()));
  frame->close();  // the close box, its only way to close
  Settle();
  EXPECT_TRUE(frame.isNull());

  // After File > Close no model is loaded and the item stays enabled: the base window.
  window->mnuFileClose_Click();
  ASSERT_TRUE(window->mnuToolsCheckout->isEnabled());
  FormCheckout* none = Checkout<FormCheckout>();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->windowTitle(), "Checkout - outputs disabled: no model loaded");
  EXPECT_EQ(qobject_cast<QMdiSubWindow*>(none->parentWidget())->windowTitle(), none->windowTitle());
}

TEST_F(CheckoutMenu, EachWindowHasAFixedFrameThatCanBeMinimisedButNotMaximised) {
  const struct {
    int16_t model;
    QSize outer;   // the base window's outer size, frame included
    QSize client;  // the second hardware's client area as laid out
  } cases[] = {
      {2, QSize(Twips::ToPixelsX(10620), Twips::ToPixelsY(10260)), QSize()},
      {4, QSize(), QSize(Twips::ToPixelsX(11370), Twips::ToPixelsY(9525))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    ASSERT_EQ(window->DX.InitParamsFromPresetsFile(c.model), 0);
    QWidget* w = c.model == 4 ? static_cast<QWidget*>(Checkout<FormCheckoutTpx>())
                              : static_cast<QWidget*>(Checkout<FormCheckout>());
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // The window fills what the frame's border and title bar, as the style draws them, leave.
    EXPECT_EQ(w->geometry(), frame->contentsRect());
    if (c.outer.isValid()) {
      EXPECT_EQ(frame->frameGeometry().size(), c.outer);
    } else {
      EXPECT_EQ(w->size(), c.client);
    }

    const QRect normal = frame->geometry();
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_LT(frame->height(), normal.height());
    frame->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), normal);
    EXPECT_EQ(w->geometry(), frame->contentsRect());
  }
}

TEST_F(CheckoutMenu, OpenedAmongMaximisedWindowsTheBaseWindowTakesItsOuterSizeWhenRestored) {
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(2), 0);
  window->mnuToolsParams_Click();
  window->MdiArea->activeSubWindow()->showMaximized();
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->isMaximized());  // the document area shows every window maximised
  frame->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->frameGeometry().size(), QSize(Twips::ToPixelsX(10620), Twips::ToPixelsY(10260)));
  EXPECT_EQ(w->geometry(), frame->contentsRect());
}

TEST_F(CheckoutMenu, ASecondShowBringsTheOpenWindowToTheFrontAndWritesNothing) {
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(2), 0);
  FormCheckout* w = Checkout<FormCheckout>();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->OptionAout1[4], Qt::LeftButton);
  window->mnuToolsCommStatus_Click();  // another window in front
  ASSERT_NE(window->MdiArea->activeSubWindow()->widget(), w);
  // Values the opening would change if it ran again.
  window->DX.ParamUpdate(90, 0);
  window->mnuToolsCheckout->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Windows<FormCheckout>().size(), 1u);
  EXPECT_EQ(window->MdiArea->activeSubWindow()->widget(), w);
  EXPECT_EQ(window->DX.ParamValue(90), 0);
  EXPECT_EQ(window->DX.ParamValue(142), 10000);
  EXPECT_TRUE(w->OptionAout1[4]->isChecked());

  // Closed and opened again: a fresh opening.
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  Settle();
  FormCheckout* again = Checkout<FormCheckout>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(window->DX.ParamValue(90), 140);
  EXPECT_EQ(window->DX.ParamValue(142), 0);
  EXPECT_TRUE(again->OptionAout1[0]->isChecked());
}

TEST_F(CheckoutMenu, BothWindowsCanBeOpenAndOnlyTheOwnHardwaresWrites) {
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(2), 0);
  FormCheckout* base = Checkout<FormCheckout>();
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(4), 0);
  FormCheckoutTpx* tpx = Checkout<FormCheckoutTpx>();
  ASSERT_NE(tpx, nullptr);
  EXPECT_EQ(Windows<FormCheckout>().size(), 1u);
  const int32_t baud2 = window->DX.ParamValue(140);
  // The base window's timer disables its outputs.
  EXPECT_TRUE(LinkTesting::PumpUntil([&] { return !base->OptionAout1[0]->isEnabled(); }));
  EXPECT_TRUE(tpx->OptionAout1[0]->isEnabled());
  base->imgDigOut_Click(0);
  EXPECT_EQ(window->DX.ParamValue(140), baud2);
  QTest::mouseClick(tpx->imgRelOut[2], Qt::LeftButton);
  EXPECT_EQ(window->DX.ParamValue(104), 1);
}

}  // namespace
