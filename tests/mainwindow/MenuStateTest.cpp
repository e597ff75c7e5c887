// The menu and toolbar states across start-up, a model load, the link opening and closing
// and File > Close, and the toolbar's dispatch.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "mainwindow/FormAbout.h"
#include "platform/Twips.h"
#include "tests/support/SimProcess.h"

namespace {

// One line per state: 1 enabled (or checked for "Online"), 0 not.
std::string MenuState(const MDIFormMain& w) {
  // The whole state is built into one string so that a single EXPECT_EQ shows every item at once.
  // Each entry is written as "name=bit" followed by a space, and trimmed() drops the final space,
  // for example "New=1 Close=0 ... bSaveDX=0".
  auto bit = [](bool b) { return b ? '1' : '0'; };
  QString s;
  auto add = [&](const char* name, bool value) {
    s += QString::fromLatin1(name) + '=' + bit(value) + ' ';
  };
  add("New", w.mnuFileNew->isEnabled());
  add("Close", w.mnuFileClose->isEnabled());
  add("Save", w.mnuFileSave[0]->isEnabled());
  add("SaveAs", w.mnuFileSave[1]->isEnabled());
  add("Print", w.mnuFilePrint->isEnabled());
  add("Notes", w.mnuFileNotes->isEnabled());
  add("Prefs", w.mnuOptionsPreferences->isEnabled());
  add("Params", w.mnuToolsParams->isEnabled());
  add("Checkout", w.mnuToolsCheckout->isEnabled());
  // Online is read by its check mark rather than its enabled state, because the item is checkable
  // and the mark is what follows the link.
  add("Online", w.mnuToolsOnline->isChecked());
  add("Upgrade", w.mnuToolsUpgradeFirmware->isEnabled());
  // Buttons are found by their key text. ToolbarButton gives nullptr for an unknown key, as the
  // layout test checks, so a renamed key would dereference null here.
  add("bOnline", w.ToolbarButton("Online")->isEnabled());
  add("bOffline", w.ToolbarButton("Offline")->isEnabled());
  add("bParams", w.ToolbarButton("Parameters")->isEnabled());
  add("bSaveDX", w.ToolbarButton("Save DX")->isEnabled());
  return s.trimmed().toStdString();
}

// Picks a model in the New dialog.
void NewModel(MDIFormMain& w, int16_t model) {
  // The answerer must be armed before the click, because mnuFileNew_Click waits inside the modal
  // picker. The fixture's timer polls every 5 ms until the picker is the active modal widget.
  PickModelOnNextModal(model);
  w.mnuFileNew_Click();
}

// The menu bar as the user reads it: one line per item, "-" for a separator line, the
// shortcut after a tab, "(hidden)" for an item not shown.
std::vector<std::string> MenuTree(const MDIFormMain& w) {
  std::vector<std::string> lines;
  for (QAction* top : w.menuBar()->actions()) {
    lines.push_back(top->text().toStdString());
    // This takes for granted that each top-level action of the menu bar carries a menu. A plain
    // action there would give a null menu().
    for (QAction* item : top->menu()->actions()) {
      QString line = QStringLiteral("  ") + (item->isSeparator() ? QStringLiteral("-") : item->text());
      if (!item->shortcut().isEmpty()) line += '\t' + item->shortcut().toString();
      // This reads the visibility of the action itself, so the Debug item shows as "(hidden)"
      // while it still sits in the Tools menu.
      if (!item->isVisible()) line += QStringLiteral(" (hidden)");
      lines.push_back(line.toStdString());
    }
  }
  return lines;
}

TEST_F(MainWindowTest, MenuTreeAndToolbarAsLaidOut) {
  // The /CHECKOUT switch makes the Checkout item visible, which is why the expected tree lists it
  // without "(hidden)".
  Start("/CHECKOUT");
  const std::vector<std::string> expected{
      "File",
      "  New...\tCtrl+N",
      "  Open...\tCtrl+O",
      "  &Close",
      "  Save\tCtrl+S",
      "  Save As...",
      "  -",
      "  Print...\tCtrl+P",
      "  -",
      "  Notes",
      "  -",
      "  Exit\tCtrl+X",
      "Options",
      "  Communications...",
      "  Preferences...",
      "Tools",
      "  Online",
      "  Comm Status...",
      "  -",
      "  Parameters...",
      "  Checkout...",
      "  -",
      "  Upgrade Firmware...",
      "  Debug (hidden)",
      "Help",
      "  About...",
  };
  EXPECT_EQ(MenuTree(*window), expected);
  EXPECT_TRUE(window->mnuToolsOnline->isCheckable());

  struct Button {
    const char* key;
    const char* tip;
  };
  // An empty tip, as for Parameters, means the tooltip is not compared. The loop below only checks
  // non-empty tips.
  const std::vector<Button> buttons{
      {"Online", "Open communications with DX5200-XXX"},
      {"Offline", "Close communications with DX5200-XXX"},
      {"Parameters", ""},
      {"Open File", "Open a file"},
      {"Save File", "Save current settings to a file"},
      {"Save DX", "Save changes in the DX5200-XXX"},
      {"Exit", "Exit program"},
  };
  const QList<QAction*> actions = window->Toolbar1->actions();
  // The count is asserted first so that the indexing in the loop stays within the list.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(buttons.size()));
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(buttons[i].key);
    EXPECT_EQ(actions[qsizetype(i)]->text(), buttons[i].key);
    // The key lookup must return the very action at that position, not just an action with equal
    // text.
    EXPECT_EQ(actions[qsizetype(i)], window->ToolbarButton(buttons[i].key));
    const QString tip = buttons[i].tip;
    if (!tip.isEmpty()) {
      EXPECT_EQ(actions[qsizetype(i)]->toolTip(), tip);
    }
    EXPECT_FALSE(actions[qsizetype(i)]->icon().isNull());
  }
  EXPECT_EQ(window->ToolbarButton("No such key"), nullptr);
}

TEST_F(MainWindowTest, StateTableAcrossModelLoadLinkAndClose) {
  // The simulator is started before the window so that GoOnline finds something on COM1. Its log
  // is printed if it failed to start.
  SimProcess sim({"--model", "2"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  // The checkout item must be visible to show its enabled state.
  Start("/CHECKOUT");
  EXPECT_EQ(MenuState(*window),
            "New=1 Close=0 Save=0 SaveAs=0 Print=0 Notes=0 Prefs=0 Params=0 Checkout=0 Online=0 "
            "Upgrade=1 bOnline=1 bOffline=0 bParams=0 bSaveDX=0");
  // Items that are never disabled.
  for (QAction* a : {window->mnuFileOpen, window->mnuFileExit, window->mnuOptionsComms,
                     window->mnuToolsCommStatus, window->mnuHelpAbout})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(window->mnuToolsDebug->isVisible());

  NewModel(*window, 2);
  EXPECT_EQ(window->DX.Model(), 2);
  EXPECT_EQ(MenuState(*window),
            "New=1 Close=1 Save=1 SaveAs=1 Print=1 Notes=1 Prefs=1 Params=1 Checkout=1 Online=0 "
            "Upgrade=1 bOnline=1 bOffline=0 bParams=1 bSaveDX=0");

  // While the link is open, New, Close and Upgrade are expected to be disabled, and the Offline
  // and Save DX buttons to be enabled.
  GoOnline();
  EXPECT_EQ(MenuState(*window),
            "New=0 Close=0 Save=1 SaveAs=1 Print=1 Notes=1 Prefs=1 Params=1 Checkout=1 Online=1 "
            "Upgrade=0 bOnline=0 bOffline=1 bParams=1 bSaveDX=1");

  window->GoOffline();
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(window->StatusPanelText(1), "Communication Status: Offline");
  EXPECT_EQ(MenuState(*window),
            "New=1 Close=1 Save=1 SaveAs=1 Print=1 Notes=1 Prefs=1 Params=1 Checkout=1 Online=0 "
            "Upgrade=1 bOnline=1 bOffline=0 bParams=1 bSaveDX=0");

  // After File > Close, Save, Save As, Print and the Parameters menu item are expected to stay
  // enabled, while Close and the Parameters button turn off.
  window->mnuFileClose_Click();
  EXPECT_EQ(MenuState(*window),
            "New=1 Close=0 Save=1 SaveAs=1 Print=1 Notes=1 Prefs=1 Params=1 Checkout=1 Online=0 "
            "Upgrade=1 bOnline=1 bOffline=0 bParams=0 bSaveDX=0");
  // Panel 2 is expected to be empty after the close. The next test expects the model name in this
  // panel while a model is loaded.
  EXPECT_EQ(window->StatusPanelText(2), "");
}

TEST_F(MainWindowTest, ModelLoadWhileOnlineLeavesCloseDisabled) {
  SimProcess sim({"--model", "1"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Start();
  GoOnline();
  // Here the model is loaded straight on DX rather than through the New dialog, and while the link
  // is open. Close is still expected to stay disabled and Parameters to be enabled.
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(1), 0);
  EXPECT_FALSE(window->mnuFileClose->isEnabled());
  EXPECT_TRUE(window->mnuToolsParams->isEnabled());
  EXPECT_EQ(window->StatusPanelText(2), "DX5200-HVL");
  // The port is closed before the simulator goes out of scope.
  window->GoOffline();
}

TEST_F(MainWindowTest, OnlineItemAndBothButtonsToggleByTheCheckMark) {
  SimProcess sim({"--model", "2"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Start();
  ASSERT_FALSE(window->mnuToolsOnline->isChecked());
  // "Offline" pressed while offline still toggles: it looks at the check mark.
  window->GoOffline();
  window->mnuToolsOnline->setChecked(true);
  window->Toolbar1_ButtonClick("Offline");
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());
  // An unknown key is expected to do nothing and to raise no message box, which the recorded
  // messages would show.
  window->Toolbar1_ButtonClick("no such key");
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, CheckoutItemAppearsAfterTheAboutBoxIconClick) {
  Start();
  ASSERT_FALSE(window->mnuToolsCheckout->isVisible());
  OnNextModal([](QDialog* dialog) {
    auto* about = qobject_cast<FormAbout*>(dialog);
    ASSERT_NE(about, nullptr);
    // A Ctrl-click on the About icon is what makes the Checkout item appear. OK then closes the
    // box so that mnuHelpAbout_Click returns.
    QTest::mouseClick(about->picIcon, Qt::LeftButton, Qt::ControlModifier);
    about->cmdOK->click();
  });
  window->mnuHelpAbout_Click();
  EXPECT_TRUE(window->mnuToolsCheckout->isVisible());
  EXPECT_FALSE(window->mnuToolsCheckout->isEnabled());  // no model loaded yet
}

}  // namespace

namespace {

TEST_F(MainWindowTest, SaveDxButtonSetsTheSaveParameterThroughTheModel) {
  Start();
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(2), 0);
  // TagFromName may give a negative tag, so the assert stops the test before that tag is used.
  const int16_t save = window->DX.TagFromName("Save");
  ASSERT_GE(save, 0);
  // The value is set to 0 first so that a 1 after the click can only come from the Save DX button.
  window->DX.SetParamValue(save, 0);
  window->Toolbar1_ButtonClick("Save DX");
  EXPECT_EQ(window->DX.ParamValue(save), 1);
}

TEST_F(MainWindowTest, TwipsFollowTheScreensLogicalDpi) {
  Start();
  // The offscreen screen reports 96 DPI: 15 twips per pixel.
  EXPECT_DOUBLE_EQ(Twips::TwipsPerPixelX(), 15.0);
  EXPECT_EQ(Twips::ToPixelsX(1440), 96);
  EXPECT_EQ(Twips::ToPixelsY(375), 25);
  EXPECT_DOUBLE_EQ(Twips::FromPixelsX(100), 1500.0);
}

}  // namespace
