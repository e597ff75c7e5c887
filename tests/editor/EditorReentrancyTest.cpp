// An entry committed in the parameters window while the link's single write is busy waits
// for it, and the message queue runs meanwhile: the user can end the program or close the
// file from there, with the menu, the toolbar, the close box or a shortcut typed ahead. None
// of these may run before the commit has returned into its window, also when the commit
// opens a message box after its wait (its write refused): each is kept until control is
// back in the program's event loop, then runs as it would have, once however often it was
// asked, and the committed value reaches the controller. The real main window, online with
// the simulator, each commit made from the application's own event loop as in the program.
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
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
constexpr int32_t kPreset = 5;
// An analog-output test level, written first so that the commit waits for the link.
constexpr int16_t kInFlight = 142;
constexpr int32_t kInFlightValue = 1111;

const QString kGoOffline = QStringLiteral("Changes in the Dravix have not been saved!\r\n\r\nGo offline?");
const QString kSaveToFile = QStringLiteral("Save parameter changes to file?");
const QString kRefused = QStringLiteral("Error writing parameter 25");

// Runs body from the application's own event loop, where the program runs every handler
// (a message box's loop is then one level deeper, as in the program). True when the program
// ended by itself: its last window closed and the loop ended, as Qt ends it then. A body
// after which the program goes on ends the loop itself; the limit ends a program that
// closed its windows but never ended.
bool ProgramEndedAfter(const std::function<void()>& body) {
  bool lastWindowClosed = false;
  const QMetaObject::Connection closed =
      QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { lastWindowClosed = true; });
  QTimer::singleShot(0, qApp, [&] {
    body();
    if (!lastWindowClosed) QCoreApplication::exit(1);
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  limit.start(30s);
  const int code = QApplication::exec();
  QObject::disconnect(closed);
  return lastWindowClosed && code == 0;
}

class EditorReentrancyTest : public LinkTest, public ParametersDriver {};

// What the command asked inside the commit's wait does once it runs.
enum class Result {
  EndsProgram,   // every window closed, the set closed, the program ended
  ClosesFile,    // the set and the parameters window closed, the program goes on offline
  ClosesWindow,  // only the parameters window closed, online as before
};

struct Case {
  const char* name;
  std::function<void(MDIFormMain&, FormParameters&)> action;
  std::deque<int32_t> answers;  // in the order the boxes are shown
  Result result;
  std::vector<QString> prompts;  // every box shown, in its order
  // The committed value is written to the controller; false: the link closed during the
  // wait, and it stays in the model as an offline edit.
  bool written = true;
  // The model holds slave address 0, as a parameter file may: no write can be made to it, so
  // the commit refuses its write with a message box, opened after its wait.
  bool refused = false;
};

TEST_F(EditorReentrancyTest, ACommandRunInsideACommitRunsOnceTheCommitHasReturned) {
  auto exitKeys = [](MDIFormMain&, FormParameters&) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
  };
  auto closeBox = [](MDIFormMain& w, FormParameters&) { w.windowHandle()->close(); };
  auto fileExit = [](MDIFormMain& w, FormParameters&) { w.mnuFileExit->trigger(); };
  auto windowCloseBox = [](MDIFormMain&, FormParameters& form) { form.parentWidget()->close(); };
  const std::deque<int32_t> yesNo = {Global::IdYes, Global::IdNo};
  const std::deque<int32_t> okYesNo = {Global::IdOk, Global::IdYes, Global::IdNo};
  const Case cases[] = {
      {"File > Exit", fileExit, yesNo, Result::EndsProgram, {kGoOffline, kSaveToFile}},
      {"the toolbar's Exit",
       [](MDIFormMain& w, FormParameters&) { w.ToolbarButton("Exit")->trigger(); }, yesNo,
       Result::EndsProgram, {kGoOffline, kSaveToFile}},
      {"the main window's close box", closeBox, yesNo, Result::EndsProgram,
       {kGoOffline, kSaveToFile}},
      {"Ctrl+X typed ahead", exitKeys, yesNo, Result::EndsProgram, {kGoOffline, kSaveToFile}},
      {"Offline, then File > Close",
       [](MDIFormMain& w, FormParameters&) {
         w.GoOffline();
         w.mnuFileClose->trigger();
       },
       {Global::IdNo}, Result::ClosesFile, {kSaveToFile}, false},
      {"Ctrl+X typed twice: asked once, and the program ends",
       [&](MDIFormMain& w, FormParameters& f) {
         exitKeys(w, f);
         exitKeys(w, f);
       },
       yesNo, Result::EndsProgram, {kGoOffline, kSaveToFile}},
      {"Ctrl+X, then the close box: asked once, and the program ends",
       [&](MDIFormMain& w, FormParameters& f) {
         exitKeys(w, f);
         closeBox(w, f);
       },
       yesNo, Result::EndsProgram, {kGoOffline, kSaveToFile}},
      {"the close box, then File > Exit: asked once, and the program ends",
       [&](MDIFormMain& w, FormParameters& f) {
         closeBox(w, f);
         fileExit(w, f);
       },
       yesNo, Result::EndsProgram, {kGoOffline, kSaveToFile}},
      {"the write refused, File > Exit: it runs once the refusal's box has closed", fileExit,
       okYesNo, Result::EndsProgram, {kRefused, kGoOffline, kSaveToFile}, true, true},
      {"the write refused, the close box: it runs once the refusal's box has closed", closeBox,
       okYesNo, Result::EndsProgram, {kRefused, kGoOffline, kSaveToFile}, true, true},
      {"the write refused, the parameters window's close box: it closes once the refusal's box "
       "has closed",
       windowCloseBox, {Global::IdOk}, Result::ClosesWindow, {kRefused}, true, true},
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
    if (c.refused) {
      // Held as a write of it on its way would hold it, so no poll puts the device's back.
      StoreOnly(ClassDravix::TagNodeAddress, 0);
      DX().SetParamWritePending(ClassDravix::TagNodeAddress, true);
    }
    DoubleClickCell(kTag, 2);
    ASSERT_TRUE(form->Text1->isVisible());
    QTest::keyClicks(form->Text1, QStringLiteral("3.21"));
    ASSERT_TRUE(form->Text1->hasFocus());

    bool ranInsideTheWait = false;
    const bool ended = ProgramEndedAfter([&] {
      QTimer::singleShot(0, window.get(), [&] {
        ranInsideTheWait = DX().AssignmentWait().Waiting();
        answers = c.answers;
        c.action(*window, *form);
      });
      QTest::keyClick(form->Text1, Qt::Key_Return);
      ASSERT_TRUE(ranInsideTheWait);
      // The commit returned into a window that is still shown, in a program still running. A
      // closed frame is deleted only from the event loop, so the window alone outlives a
      // close; whether it is still shown tells.
      ASSERT_FALSE(form.isNull());
      EXPECT_EQ(window->ParametersWindow(), form.data()) << "closed before the commit returned";
      EXPECT_TRUE(form->isVisible());
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(DX().Model(), 2);
      EXPECT_EQ(DX().ParamValue(kTag), 321);
      EXPECT_EQ(DX().ParamWritePending(kTag), c.written && !c.refused)
          << "the commit's write is on its way";
      EXPECT_EQ(Prompts(), c.refused ? std::vector<QString>{kRefused} : std::vector<QString>{})
          << "a kept command asked something before the commit returned";

      // Then the command runs, as given.
      EXPECT_TRUE(PumpUntil([&] { return form.isNull(); })) << "the window closes afterwards";
    });
    driven_ = nullptr;
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ended, c.result == Result::EndsProgram);
    EXPECT_EQ(Prompts(), c.prompts);
    EXPECT_EQ(window->isVisible(), c.result != Result::EndsProgram);
    EXPECT_EQ(DX().Model(), c.result == Result::ClosesWindow ? 2 : 0);
    EXPECT_EQ(window->Mbaxp1()->PortOpen(), c.result == Result::ClosesWindow);
    window->GoOffline();
    EXPECT_EQ(ReadDeviceRegister(kInFlight), kInFlightValue);
    EXPECT_EQ(ReadDeviceRegister(kTag), c.written && !c.refused ? 321 : kPreset);

    window.reset();
    sim.reset();
    messages.clear();
    answers.clear();
    outcomes.clear();
  }
}

}  // namespace
