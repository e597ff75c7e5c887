// An entry committed in the parameters window while the link's single write is busy waits
// for it, and the message queue runs meanwhile: the user can end the program or close the
// file from there, with the menu, the toolbar, the close box or a shortcut typed ahead. None
// of these may run before the commit has returned into its window: each is kept until the
// wait is over, then runs as it would have, and the committed value reaches the controller.
// The real main window, online with the simulator.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "EditorFixture.h"
#include "tests/link/LinkFixture.h"

namespace {
using namespace LinkTesting;

// Model 2, tag 25 "Analog Input 1 Filter": 2 decimal places, unit " s", 0.00 to 10.00.
constexpr int16_t kTag = 25;
// An analog-output test level, written first so that the commit waits for the link.
constexpr int16_t kInFlight = 142;
constexpr int32_t kInFlightValue = 1111;

const QString kGoOffline = QStringLiteral("Changes in the Dravix have not been saved!\r\n\r\nGo offline?");
const QString kSaveToFile = QStringLiteral("Save parameter changes to file?");

class EditorReentrancyTest : public LinkTest, public ParametersDriver {};

struct Case {
  const char* name;
  std::function<void(MDIFormMain&)> action;
  std::deque<int32_t> answers;
  bool endsProgram;
  std::vector<QString> prompts;
  // The committed value is written to the controller; false: the link closed during the
  // wait, and it stays in the model as an offline edit.
  bool written = true;
};

TEST_F(EditorReentrancyTest, ACommandRunInsideACommitRunsOnceTheCommitHasReturned) {
  const Case cases[] = {
      {"File > Exit", [](MDIFormMain& w) { w.mnuFileExit->trigger(); },
       {Global::IdYes, Global::IdNo}, true, {kGoOffline, kSaveToFile}},
      {"the toolbar's Exit", [](MDIFormMain& w) { w.ToolbarButton("Exit")->trigger(); },
       {Global::IdYes, Global::IdNo}, true, {kGoOffline, kSaveToFile}},
      {"the main window's close box", [](MDIFormMain& w) { w.windowHandle()->close(); },
       {Global::IdYes, Global::IdNo}, true, {kGoOffline, kSaveToFile}},
      {"Ctrl+X typed ahead",
       [](MDIFormMain&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
       },
       {Global::IdYes, Global::IdNo}, true, {kGoOffline, kSaveToFile}},
      {"Offline, then File > Close",
       [](MDIFormMain& w) {
         w.GoOffline();
         w.mnuFileClose->trigger();
       },
       {Global::IdNo}, false, {kSaveToFile}, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StartSim({"--model", "2"}));
    StartWindow();
    GoOnline(QStringLiteral("Read"));
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->mnuToolsParams_Click();
    driven_ = qobject_cast<FormParameters*>(window->ParametersWindow());
    ASSERT_NE(driven_, nullptr);
    const QPointer<FormParameters> form = driven_;

    // A write on the wire (most often still there when the entry is committed; either way
    // the commit runs the message queue before it writes).
    DX().SetParamValue(kInFlight, kInFlightValue);
    DoubleClickCell(kTag, 2);
    ASSERT_TRUE(form->Text1->isVisible());
    QTest::keyClicks(form->Text1, QStringLiteral("3.21"));
    ASSERT_TRUE(form->Text1->hasFocus());
    bool ranInsideTheWait = false;
    QTimer::singleShot(0, window.get(), [&] {
      ranInsideTheWait = DX().AssignmentWait().Waiting();
      answers = c.answers;
      c.action(*window);
    });
    QTest::keyClick(form->Text1, Qt::Key_Return);
    ASSERT_TRUE(ranInsideTheWait);
    // The commit returned into a window that is still there, in a program still running.
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(DX().ParamValue(kTag), 321);
    EXPECT_EQ(DX().ParamWritePending(kTag), c.written) << "the commit's write is on its way";
    EXPECT_TRUE(messages.empty()) << "a kept command asked something inside the wait";

    // Then the command runs, as given.
    ASSERT_TRUE(PumpUntil([&] { return form.isNull(); })) << "the window closes afterwards";
    driven_ = nullptr;
    EXPECT_EQ(Prompts(), c.prompts);
    EXPECT_EQ(window->isVisible(), !c.endsProgram);
    EXPECT_EQ(DX().Model(), 0);
    EXPECT_FALSE(window->Mbaxp1()->PortOpen());
    EXPECT_EQ(ReadDeviceRegister(kInFlight), kInFlightValue);
    EXPECT_EQ(ReadDeviceRegister(kTag), c.written ? 321 : 5);

    window.reset();
    sim.reset();
    messages.clear();
    answers.clear();
    outcomes.clear();
  }
}

}  // namespace
