// The status strip: texts of the Modbus master's codes, the port and line panels, the
// activity light's phases, the link-panel click and the link statistics window.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>

#include "mainwindow/FormCommStatus.h"
#include "mainwindow/MDIFormMainStatusBar.h"
#include "link/MbaxpSupport.h"
#include "platform/Twips.h"
#include "tests/support/SimProcess.h"
#include "tests/support/MouseGestures.h"

namespace {

// Returns the first QLabel under the window whose text matches exactly, searching in findChildren
// order, or nullptr when no label shows that text.
QLabel* PanelShowing(const MDIFormMain& w, const QString& text) {
  for (QLabel* label : w.findChildren<QLabel*>())
    if (label->text() == text) return label;
  return nullptr;
}

TEST(MbaxpSupportTexts, CodeTexts) {
  using namespace MbaxpSupport;
  // Codes that fall between named ones (8, 9, 16, 24, 33, 49) and the negative code -1 must give
  // an empty string rather than a neighbouring code's text.
  const std::vector<std::pair<int16_t, QString>> errors{
      {0, "No Error"}, {1, "Illegal Function"}, {7, "Memory Parity Error"}, {8, ""}, {9, ""},
      {10, "Timeout"}, {11, "CRC Error"}, {12, "Not the expected response received"},
      {15, "Read Error"}, {16, ""}, {23, "Data Not initialized"}, {24, ""},
      {31, "TCP/IP Conection failed"}, {33, ""}, {42, "Set baud rate error"},
      {47, "The com port could not be opened.  The port does not exist or is in use by another "
           "application."},
      {48, "Connection already open"}, {49, ""}, {-1, ""}};
  // Streaming the code into the failure message makes a mismatch name the code that produced it.
  for (const auto& [code, text] : errors) EXPECT_EQ(MbaxpErrorText(code), text) << code;

  // Codes 11, 12 and -1 all answer "115200", so codes past the table, negative ones included, give
  // the top rate.
  const std::vector<std::pair<int16_t, QString>> bauds{
      {0, "300"}, {5, "9600"}, {8, "38400"}, {10, "57600"}, {11, "115200"}, {12, "115200"}, {-1, "115200"}};
  for (const auto& [code, text] : bauds) EXPECT_EQ(BaudRateText(code), text) << code;
  EXPECT_EQ(ParityText(0), "None");
  EXPECT_EQ(ParityText(1), "Odd");
  EXPECT_EQ(ParityText(2), "Even");
  // Code 7 is not a listed parity, yet it answers "Even": only 0 and 1 have texts of their own.
  EXPECT_EQ(ParityText(7), "Even");
  EXPECT_EQ(StopBitsText(0), "1");
  EXPECT_EQ(StopBitsText(1), "2");
  // Like 1, the negative code -3 gives "2": every stop-bits code except 0 reads as two.
  EXPECT_EQ(StopBitsText(-3), "2");
  EXPECT_EQ(DataBitsText(0), "7");
  EXPECT_EQ(DataBitsText(1), "8");
}

// The light cycles through six phases: it fills from the left over phases 1 to 3, then empties
// from the left over 4 and 5. Phase 4, for example, gives {false, true, true}.
TEST(CommActivityLight, FillsFromTheLeftAndEmptiesToTheRight) {
  const std::vector<std::array<bool, 3>> expected{{false, false, false}, {true, false, false},
                                                  {true, true, false},   {true, true, true},
                                                  {false, true, true},   {false, false, true}};
  int16_t phase = 0;
  // Twelve steps walk the cycle twice, so the checks at steps 6 and 12 prove that the phase wraps
  // from 5 back to 0 instead of growing.
  for (int step = 1; step <= 12; ++step) {
    phase = CommActivity::NextPhase(phase, true);
    // The phase after N steps is N % 6, so step 7 gives phase 1 again.
    EXPECT_EQ(phase, step % 6);
    EXPECT_EQ(CommActivity::Pattern(phase), expected[static_cast<size_t>(step % 6)]) << step;
  }
  // With no activity, NextPhase returns to 0 at once, even from mid-cycle phase 4.
  EXPECT_EQ(CommActivity::NextPhase(4, false), 0);
  // The widget applies the same pattern as CommActivity::Pattern: phase 4 leaves shape 0 dark and
  // lights shapes 1 and 2, which matches expected[4].
  ActivityLight light;
  light.SetPhase(4);
  EXPECT_FALSE(light.Lit(0));
  EXPECT_TRUE(light.Lit(1));
  EXPECT_TRUE(light.Lit(2));
}

// Panels 1 to 4 hold the link state, the model, the port and the line. The line reads as baud,
// parity letter, data bits, stop bits. All three activity shapes start dark.
TEST_F(MainWindowTest, StartupPanelsShowOfflineAndTheLine) {
  Start();
  EXPECT_EQ(window->StatusPanelText(1), "Communication Status: Offline");
  EXPECT_EQ(window->StatusPanelText(2), "Dravix Model");
  EXPECT_EQ(window->StatusPanelText(3), "COM1");
  EXPECT_EQ(window->StatusPanelText(4), "38400,N,8,2");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(window->ActivityShapeLit(i));

  // The panels follow what the Modbus master holds.
  window->Mbaxp1()->SetComPort(12);
  window->Mbaxp1()->SetBaudRate(5);
  window->Mbaxp1()->SetParity(1);
  window->Mbaxp1()->SetDataBits(1);
  window->Mbaxp1()->SetStopBits(0);
  // The panels are read after UpdateStatusBarPanels rebuilds them from the master's codes. Port 12
  // becomes COM12, baud code 5 becomes 9600, parity 1 becomes O, data-bits code 1 becomes 8 and
  // stop-bits code 0 becomes 1.
  window->UpdateStatusBarPanels();
  EXPECT_EQ(window->StatusPanelText(3), "COM12");
  EXPECT_EQ(window->StatusPanelText(4), "9600,O,8,1");
}

TEST_F(MainWindowTest, StripFollowsTheWindowWidthBesideTheLight) {
  Start();
  window->show();
  QWidget* light = window->picComActivityContainer();
  EXPECT_EQ(light->geometry(), QRect(Twips::ToPixelsX(100), Twips::ToPixelsY(40),
                                     Twips::ToPixelsX(855), Twips::ToPixelsY(375)));
  EXPECT_EQ(light->toolTip(), "Transmit/Receive Activity");
  auto* bar = window->findChild<QWidget*>("StatusBarMain");
  auto* strip = window->findChild<QWidget*>("picStatusBarContainer");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(strip, nullptr);
  // The bar starts at 960 twips, just to the right of the light, which ends at 100 + 855 = 955
  // twips.
  EXPECT_EQ(bar->x(), Twips::ToPixelsX(960));
  // The model, port and line panels keep their widths; the link panel takes the rest.
  EXPECT_EQ(PanelShowing(*window, "Dravix Model")->width(), Twips::ToPixelsX(1440));
  EXPECT_EQ(PanelShowing(*window, "COM1")->width(), Twips::ToPixelsX(800));
  EXPECT_EQ(PanelShowing(*window, "38400,N,8,2")->width(), Twips::ToPixelsX(1500));
  // One wider and one narrower width show that the bar tracks the strip in both directions,
  // staying 800 twips short of it. processEvents lets the resize and layout events run before the
  // bar is measured.
  for (const int width : {Twips::ToPixelsX(15000), Twips::ToPixelsX(9000)}) {
    window->resize(width, window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->width(), strip->width() - Twips::ToPixelsX(800)) << width;
  }
  // Minimized, the strip keeps the width it had.
  const int before = bar->width();
  window->showMinimized();
  // Halving the strip while the window is minimized must leave the bar's width unchanged.
  strip->resize(strip->width() / 2, strip->height());
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->width(), before);
}

TEST_F(MainWindowTest, ClickOnTheLinkPanelTogglesTheLink) {
  // A simulator process for model 2 is started first; if it is not running, the test stops and
  // prints the process log.
  SimProcess sim({"--model", "2"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Start();
  window->show();
  // The model panel does nothing.
  QLabel* modelPanel = PanelShowing(*window, "Dravix Model");
  ASSERT_NE(modelPanel, nullptr);
  // Clicking the model panel must leave the Online menu item unchecked.
  QTest::mouseClick(modelPanel, Qt::LeftButton);
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());

  window->mnuToolsOnline->setChecked(true);  // as if online: the click goes offline
  QLabel* linkPanel = PanelShowing(*window, "Communication Status: Offline");
  ASSERT_NE(linkPanel, nullptr);
  // A click on the link panel while Online is checked unchecks it, closes the master's port and
  // leaves all three activity shapes dark.
  QTest::mouseClick(linkPanel, Qt::LeftButton);
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(window->ActivityShapeLit(i));
}

TEST_F(MainWindowTest, DoubleClickOnTheLightShowsOneStatisticsWindow) {
  Start();
  window->show();
  // The double click opens a FormCommStatus. The counters are then written on the main window and
  // the timer slot is called directly, so the labels can be checked without waiting 500 ms.
  MouseGestures::DoubleClick(window->picComActivityContainer(), Qt::LeftButton);
  auto* stats = qobject_cast<FormCommStatus*>(window->CommStatusWindow());
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->windowTitle(), "Comm Status");
  window->NoResponseCount = 3;
  window->CrcErrorCount = 5;
  window->ExceptionResponseCount = 7;
  // 2147483647 is the largest int32, so the label must show the full value without wrapping or
  // cutting it.
  window->ValidResponseCount = 2147483647;
  stats->TimerUpate_Timer();
  EXPECT_EQ(stats->lblNoResponseCount->text(), "3");
  EXPECT_EQ(stats->lblCrcErrorCount->text(), "5");
  EXPECT_EQ(stats->lblExceptionCount->text(), "7");
  EXPECT_EQ(stats->lblValidCount->text(), "2147483647");
  // A 500 ms timer that is already active means the window refreshes its counters on its own after
  // this first manual call.
  EXPECT_EQ(stats->TimerUpate->interval(), 500);
  EXPECT_TRUE(stats->TimerUpate->isActive());

  // A second double click brings the same window to the front.
  MouseGestures::DoubleClick(window->picComActivityContainer(), Qt::LeftButton);
  EXPECT_EQ(window->CommStatusWindow(), stats);
  window->mnuToolsCommStatus_Click();
  EXPECT_EQ(window->CommStatusWindow(), stats);
  // Exactly one MDI subwindow proves that neither the second double click nor the menu command
  // created another statistics window.
  EXPECT_EQ(window->MdiArea->subWindowList().size(), 1);
}

}  // namespace
