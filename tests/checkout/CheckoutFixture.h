#pragma once
// Fixture of the checkout windows' offline tests: a model over the build's Presets.dx (or a
// parameter file), every message box recorded, and a window opened over it with its opening
// run, its timer stopped so that each refresh is the test's own.
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "checkout/FormCheckout.h"
#include "checkout/FormCheckoutTpx.h"
#include "checkout/PictureBox.h"
#include "model/ClassDravix.h"
#include "platform/Twips.h"
#include "tests/link/LinkFixture.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/TestPaths.h"

// A control's place in pixels from its place in twips.
inline QRect InTwips(double left, double top, double width, double height) {
  return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width),
               Twips::ToPixelsY(height));
}

class CheckoutTest : public ::testing::Test {
 protected:
  void Load(int16_t model) { ASSERT_EQ(dx.InitParamsFromPresetsFile(model), 0); }

  // The window shown with its opening done (the opening runs from the event loop).
  template <class Window>
  std::unique_ptr<Window> Open() {
    auto w = std::make_unique<Window>(dx);
    // The opening starts the timer; until it is stopped here its first tick is held far off,
    // so that none comes before the test's own, however long the opening's turn takes.
    const int interval = w->TimerUpate->interval();
    w->TimerUpate->setInterval(std::numeric_limits<int>::max());
    w->show();
    EXPECT_TRUE(LinkTesting::PumpUntil([&] { return w->TimerUpate->isActive(); }));
    w->TimerUpate->stop();
    w->TimerUpate->setInterval(interval);
    return w;
  }

  // Every value of the model, to see that nothing was written.
  std::vector<int32_t> Values() const {
    std::vector<int32_t> values;
    for (int16_t t = 0; t < dx.ParamCount(); ++t) values.push_back(dx.ParamValue(t));
    return values;
  }

  // Stores a value without the change flags, as a poll does.
  void Poll(int16_t tag, int32_t value) { dx.ParamUpdate(tag, value); }

  ModelFixture::MessageRecorder recorder;
  ClassDravix dx{TestPaths::PresetsFile()};
};
