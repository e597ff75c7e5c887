// The parameters window inside the real main window, online with the simulator: an entry
// committed in the window is written to the controller by the main window's link, and the
// polls that follow keep it.
#include <QComboBox>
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
  // The DX5200-PID simulator read and polled by the main window, the parameters window open.
  FormParameters* OpenOnline() {
    EXPECT_TRUE(StartSim({"--model", "2"}));
    StartWindow();
    GoOnline("Read");
    EXPECT_TRUE(WaitPolling()) << CommStatus().toStdString();
    return OpenParameters();
  }
};

// Model 2, tag 25 "Analog Input 1 Filter": 2 decimal places, unit " s", 0.00 to 10.00.
constexpr int16_t kTag = 25;

}  // namespace

TEST_F(EditorLinkTest, EntryCommittedOnlineIsWrittenAndThePollsKeepIt) {
  FormParameters* form = OpenOnline();
  ASSERT_FALSE(HasFailure());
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

TEST_F(EditorLinkTest, PickCommittedOnlineIsWrittenAndThePollsKeepIt) {
  // Tag 35, "Analog Input 1 Loss Detect": the lookup unit 2 ("Off", "On"), at its preset 0.
  constexpr int16_t kLossDetect = 35;
  FormParameters* form = OpenOnline();
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(Cell(kLossDetect, 2), "Off");

  const size_t from = outcomes.size();
  DoubleClickCell(kLossDetect, 2);
  ASSERT_TRUE(form->Combo1->isVisible());
  ASSERT_EQ(form->Combo1->count(), 2);
  QTest::keyClick(form->Combo1, Qt::Key_Down);
  QTest::keyClick(form->Combo1, Qt::Key_Return);
  EXPECT_TRUE(form->Combo1->isHidden());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(LinkTesting::LinkTest::WaitOutcome(ClassDravix::SingleWriteRequest, from), 0);

  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(kLossDetect), 1);
  ASSERT_TRUE(LinkTesting::PumpUntil([&] { return Cell(kLossDetect, 3) == "*"; }));
  EXPECT_EQ(Cell(kLossDetect, 2), "On");
  window->GoOffline();
}
