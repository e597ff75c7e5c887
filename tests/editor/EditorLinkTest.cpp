// The parameters window inside the real main window, online with the simulator: an entry
// committed in the window is written to the controller by the main window's link, and the
// polls that follow keep it.
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "EditorFixture.h"
#include "editor/ParamListView.h"
#include "platform/Twips.h"
#include "tests/link/LinkFixture.h"

namespace {

class EditorLinkTest : public LinkTesting::LinkTest, public ParametersDriver {
 protected:
  FormParameters* OpenParameters() {
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->mnuToolsParams_Click();
    driven_ = qobject_cast<FormParameters*>(window->ParametersWindow());
    return driven_;
  }
};

// Model 2, tag 25 "Analog Input 1 Filter": 2 decimal places, unit " s", 0.00 to 10.00.
constexpr int16_t kTag = 25;

}  // namespace

TEST_F(EditorLinkTest, EntryCommittedOnlineIsWrittenAndThePollsKeepIt) {
  ASSERT_TRUE(StartSim({"--model", "2"}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  FormParameters* form = OpenParameters();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Dravix DX5200-PID Parameters");
  // The child window opens at its laid-out size: 10350 x 8420 twips.
  EXPECT_EQ(form->size(), QSize(Twips::ToPixelsX(10350), Twips::ToPixelsY(8420)));
  EXPECT_EQ(ListedTags().size(), size_t(DX().ParamCount()));
  ASSERT_EQ(Cell(kTag, 2), "0.05 s");

  const size_t from = outcomes.size();
  TypeAndPress(kTag, QStringLiteral("3.21"), Qt::Key_Return);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(LinkTesting::LinkTest::WaitOutcome(ClassDravix::SingleWriteRequest, from), 0);
  EXPECT_FALSE(DX().ParamWritePending(kTag));

  // Had the device not taken the value, the next poll of its block would bring the old one
  // back; the window's own timer shows what the model then holds.
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(kTag), 321);
  ASSERT_TRUE(LinkTesting::PumpUntil([&] { return Cell(kTag, 3) == "*"; }));
  EXPECT_EQ(Cell(kTag, 2), "3.21 s");
  EXPECT_TRUE(form->TimerUpdate->isActive());
  window->GoOffline();
}
