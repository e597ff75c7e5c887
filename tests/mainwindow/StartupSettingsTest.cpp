// Start-up and shutdown with the stored settings: defaults, odd texts, limits, the Ctrl-held
// question and the window placement.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>

#include "platform/Twips.h"

namespace {

// Each case names an Options key, the text stored under it (or none), and the value the window is
// expected to hold after start-up.
struct LinkSettingCase {
  const char* key;
  const char* stored;  // nullptr: absent
  int16_t expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints as key=text
// instead of raw bytes.
void PrintTo(const LinkSettingCase& c, std::ostream* os) {
  *os << c.key << "=" << (c.stored ? c.stored : "<absent>");
}

class LinkSettingTest : public MainWindowTest,
                        public ::testing::WithParamInterface<LinkSettingCase> {};

// This maps a stored key to the window field read back. Any other key, here NetworkAddress, falls
// through to ModbusAddress.
int16_t LinkSetting(const MDIFormMain& w, const QString& key) {
  if (key == "CommPort") return w.CommPort;
  if (key == "BaudRate") return w.BaudRateCode;
  if (key == "ParityDataStop") return w.ParityStopCode;
  return w.ModbusAddress;
}

TEST_P(LinkSettingTest, StoredTextGivesSetting) {
  const LinkSettingCase& c = GetParam();
  // An absent case stores nothing, and since SetUp deleted the settings file, the key is truly
  // missing.
  if (c.stored) Store("Options", c.key, c.stored);
  Start();
  EXPECT_EQ(LinkSetting(*window, c.key), c.expected) << c.key << "=" << (c.stored ? c.stored : "");
  // Bad or out-of-range texts are expected to be taken quietly, with no message box.
  EXPECT_TRUE(messages.empty());
}

// Worked cases: "3.6" rounds to 4, "2.5" goes to the even neighbour 2, "300" is capped at 255, and
// address "250" is capped at 247. Code fields do not clamp: BaudRate "9" falls back to the default
// 4.
INSTANTIATE_TEST_SUITE_P(
    Options, LinkSettingTest,
    ::testing::Values(
        // Defaults of an empty store.
        LinkSettingCase{"CommPort", nullptr, 1}, LinkSettingCase{"BaudRate", nullptr, 4},
        LinkSettingCase{"ParityDataStop", nullptr, 1},
        LinkSettingCase{"NetworkAddress", nullptr, 1},
        // Numbers are brought to the nearer limit; halves go to the even neighbour.
        LinkSettingCase{"CommPort", "7", 7}, LinkSettingCase{"CommPort", "300", 255},
        LinkSettingCase{"CommPort", "0", 1}, LinkSettingCase{"CommPort", "-4", 1},
        LinkSettingCase{"CommPort", "3.6", 4}, LinkSettingCase{"CommPort", "2.5", 2},
        LinkSettingCase{"CommPort", "99999999999", 255},
        LinkSettingCase{"NetworkAddress", "250", 247},
        LinkSettingCase{"NetworkAddress", "17", 17},
        // A text that is no number takes the default.
        LinkSettingCase{"CommPort", "COM3", 1}, LinkSettingCase{"CommPort", "", 1},
        LinkSettingCase{"NetworkAddress", "abc", 1},
        // Codes outside what the link knows, or no number at all, take their default.
        LinkSettingCase{"BaudRate", "2", 2}, LinkSettingCase{"BaudRate", "9", 4},
        LinkSettingCase{"BaudRate", "-1", 4}, LinkSettingCase{"BaudRate", "fast", 4},
        LinkSettingCase{"ParityDataStop", "3", 3}, LinkSettingCase{"ParityDataStop", "4", 1},
        LinkSettingCase{"ParityDataStop", "odd", 1}),
    [](const ::testing::TestParamInfo<LinkSettingCase>& info) {
      // Test names are built from the key and the case index, because the stored texts may be
      // empty or hold dots and minus signs that gtest does not allow in names.
      return std::string(info.param.key) + "_" + std::to_string(info.index);
    });

TEST_F(MainWindowTest, EmptyStoreGivesDefaultLinkAndPlacement) {
  Start();
  EXPECT_EQ(window->Mbaxp1()->ComPort(), 1);
  // The window's default BaudRateCode of 4 reaches the master as 8. The codes of the window and
  // the master are not the same numbers.
  EXPECT_EQ(window->Mbaxp1()->BaudRate(), 8);  // 38400
  EXPECT_EQ(window->Mbaxp1()->Parity(), 0);
  EXPECT_EQ(window->Mbaxp1()->StopBits(), 1);
  EXPECT_EQ(window->Mbaxp1()->DataBits(), 1);
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  // The default size of 15000 by 12000 twips is converted with the screen's DPI: at 96 DPI, 15000
  // / 15 = 1000 px wide.
  EXPECT_EQ(window->width(), Twips::ToPixelsX(15000));
  EXPECT_EQ(window->height(), Twips::ToPixelsY(12000));
  EXPECT_EQ(window->pos(), QPoint(0, 0));
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->windowTitle(), "Dravix");
}

TEST_F(MainWindowTest, StoredSettingsReachTheModbusMaster) {
  Store("Options", "CommPort", "3");
  Store("Options", "BaudRate", "2");
  Store("Options", "ParityDataStop", "3");
  Start();
  EXPECT_EQ(window->Mbaxp1()->ComPort(), 3);
  // The stored BaudRate code 2 becomes the master's rate 5, and ParityDataStop 3 gives odd parity
  // with stop code 0.
  EXPECT_EQ(window->Mbaxp1()->BaudRate(), 5);  // 9600
  EXPECT_EQ(window->Mbaxp1()->Parity(), 1);    // odd
  EXPECT_EQ(window->Mbaxp1()->StopBits(), 0);
  EXPECT_EQ(window->StatusPanelText(3), "COM3");
  // The status panel shows the settings in their readable form, "9600,O,8,1", while the master
  // holds them as codes.
  EXPECT_EQ(window->StatusPanelText(4), "9600,O,8,1");
}

TEST_F(MainWindowTest, CtrlHeldYesClearsOptionsButKeepsPlacement) {
  Store("Options", "CommPort", "9");
  Store("Options", "NetworkAddress", "12");
  Store("Startup", "Width", "9000");
  // The scripted Yes answers the clear question asked at start-up when Ctrl is held.
  answers = {Global::IdYes};
  Start(QString(), /*ctrlHeld=*/true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt, "Clear all Pellucor Registry Settings?");
  EXPECT_EQ(messages[0].Buttons, 36);
  EXPECT_EQ(messages[0].Title, "Pellucor");
  EXPECT_EQ(window->CommPort, 1);
  EXPECT_EQ(window->ModbusAddress, 1);
  EXPECT_EQ(Stored("Options", "CommPort"), "<absent>");
  // Only the Options section is cleared. The stored Startup width of 9000 twips still sizes the
  // window.
  EXPECT_EQ(window->width(), Twips::ToPixelsX(9000));
}

TEST_F(MainWindowTest, CtrlHeldNoKeepsOptionsUnlessClearRegSwitch) {
  Store("Options", "CommPort", "9");
  answers = {Global::IdNo};
  Start(QString(), true);
  EXPECT_EQ(window->CommPort, 9);

  // The recorded messages are cleared so that the count below covers the second start only.
  messages.clear();
  answers = {Global::IdNo};
  // With the /clearreg switch, the options are cleared even though No is answered, so CommPort
  // falls back to 1.
  Start("/clearreg", true);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(window->CommPort, 1);
}

TEST_F(MainWindowTest, NoQuestionWithoutCtrl) {
  Store("Options", "CommPort", "9");
  Start();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window->CommPort, 9);
}

TEST_F(MainWindowTest, OddPlacementTextsTakeDefaults) {
  // Each odd text falls back on its own: "north" gives Top 0, "300" is kept, a negative height and
  // "wide" take the default size, and WindowState 7 gives neither maximized nor minimized.
  Store("Startup", "Top", "north");
  Store("Startup", "Left", "300");
  Store("Startup", "Height", "-50");
  Store("Startup", "Width", "wide");
  Store("Startup", "WindowState", "7");
  Start();
  EXPECT_EQ(window->y(), 0);
  EXPECT_EQ(window->x(), Twips::ToPixelsX(300));
  EXPECT_EQ(window->height(), Twips::ToPixelsY(12000));
  EXPECT_EQ(window->width(), Twips::ToPixelsX(15000));
  EXPECT_FALSE(window->isMaximized());
  EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowTest, ShutdownStoresLinkSettingsAndPlacement) {
  Start();
  window->CommPort = 5;
  window->BaudRateCode = 2;
  window->ParityStopCode = 0;
  window->ModbusAddress = 33;
  // Positions are given in pixels converted from twips, so at 96 DPI 1500 twips become 100 px and
  // are stored back as exactly 1500.
  window->move(Twips::ToPixelsX(1500), Twips::ToPixelsY(750));
  window->resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(6000));
  window->MDIForm_Unload();
  EXPECT_EQ(Stored("Options", "CommPort"), "5");
  EXPECT_EQ(Stored("Options", "BaudRate"), "2");
  EXPECT_EQ(Stored("Options", "ParityDataStop"), "0");
  EXPECT_EQ(Stored("Options", "NetworkAddress"), "33");
  EXPECT_EQ(Stored("Startup", "WindowState"), "0");
  EXPECT_EQ(Stored("Startup", "Top"), "750");
  EXPECT_EQ(Stored("Startup", "Left"), "1500");
  EXPECT_EQ(Stored("Startup", "Height"), "6000");
  EXPECT_EQ(Stored("Startup", "Width"), "9000");

  // The next start takes it all back.
  Start();
  EXPECT_EQ(window->CommPort, 5);
  EXPECT_EQ(window->ModbusAddress, 33);
  EXPECT_EQ(window->width(), Twips::ToPixelsX(9000));
}

TEST_F(MainWindowTest, MaximizedStoresOnlyItsStateAndRestoresIt) {
  Store("Startup", "Width", "8000");
  Start();
  window->showMaximized();
  window->MDIForm_Unload();
  // A maximized window stores state 2 but leaves Width at its earlier 8000, so the normal size is
  // not overwritten by the maximized geometry.
  EXPECT_EQ(Stored("Startup", "WindowState"), "2");
  EXPECT_EQ(Stored("Startup", "Width"), "8000");
  Start();
  EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(MainWindowTest, MinimizedStoresNoPlacement) {
  Store("Startup", "WindowState", "0");
  Store("Startup", "Width", "8000");
  Start();
  window->showMinimized();
  window->MDIForm_Unload();
  EXPECT_EQ(Stored("Startup", "Width"), "8000");
  // A minimized window stores no placement, yet the Options are still written, as CommPort "1"
  // shows.
  EXPECT_EQ(Stored("Options", "CommPort"), "1");
}

TEST_F(MainWindowTest, StartupRegistersTheParameterFileType) {
  Start();
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // SetUp removed the mime and applications folders, so these files can only have been written by
  // this start.
  EXPECT_TRUE(QFile::exists(data + "/mime/packages/dravix-link.xml"));
  QFile entry(data + "/applications/dravix-link.desktop");
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // The desktop entry runs the quoted path of the test executable with %f, which stands for the
  // opened file.
  EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f")) << text.toStdString();
}

}  // namespace
