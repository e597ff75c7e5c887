#pragma once
// Fixture of the checkout windows' online tests: the link fixture's real main window and
// simulator, with Tools > Checkout..., the count of single writes sent, the controller's
// registers read on the wire, and the wait for every write to end.
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

#include "checkout/FormCheckout.h"
#include "checkout/FormCheckoutTpx.h"
#include "checkout/PictureBox.h"
#include "tests/link/LinkFixture.h"

// The checkout windows of this kind open in the main window's document area.
template <class Window>
std::vector<Window*> CheckoutWindows(const MDIFormMain& main) {
  std::vector<Window*> found;
  for (QMdiSubWindow* frame : main.MdiArea->subWindowList())
    if (auto* w = qobject_cast<Window*>(frame->widget())) found.push_back(w);
  return found;
}

class CheckoutLinkTest : public LinkTesting::LinkTest {
 protected:
  static constexpr int16_t kReadBackRequest = 5;  // a request the main window does not use

  // Online with the simulator (its options), read from the device, every block polled.
  void Online(const QStringList& simOptions) {
    ASSERT_TRUE(StartSim(simOptions));
    StartWindow();
    GoOnline("Read");
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  }

  bool WritesDone() {
    return LinkTesting::PumpUntil([&] {
      return !window->Mbaxp1()->RequestBusy(ClassDravix::SingleWriteRequest) &&
             DX().NextWritePending() == -1;
    });
  }

  // Single writes sent so far (each has one outcome of request 0).
  size_t Writes() const {
    return size_t(std::count_if(outcomes.begin(), outcomes.end(),
                                [](const Outcome& o) { return o.id == ClassDravix::SingleWriteRequest; }));
  }

  // The controller's register of tag, read on the wire while online with a request of its
  // own once every write has ended; -1 when the read failed.
  int Device(int16_t tag) {
    if (!WritesDone()) return -1;
    Mbaxp& m = *window->Mbaxp1();
    const size_t from = outcomes.size();
    if (!m.DefineReadRequest(kReadBackRequest, 1, tag - DX().AddressingMode(), 1, 1000) ||
        !m.ExecuteRequest(kReadBackRequest))
      return -1;
    if (WaitOutcome(kReadBackRequest, from) != 0) return -1;
    return uint16_t(m.RegisterValue(kReadBackRequest, 0));
  }

  template <class Window>
  Window* Find() const {
    const auto open = CheckoutWindows<Window>(*window);
    return open.empty() ? nullptr : open.front();
  }

  // Tools > Checkout... with its opening's writes done.
  template <class Window>
  Window* Checkout() {
    window->mnuToolsCheckout_Click();
    Window* w = Find<Window>();
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    EXPECT_TRUE(LinkTesting::PumpUntil([&] { return w->TimerUpate->isActive(); }));
    EXPECT_TRUE(WritesDone());
    return w;
  }
};
