// The firmware window as it opens: its controls at their laid-out places, the compact and
// expanded heights with the Ctrl+click on the icon, the status bar, the settings of the
// bootloader link set at every load, the main status bar blank while it is open, and the
// Tools menu item that opens it.
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>

#include "firmware/HexFileAccess.h"
#include "link/MbaxpSupport.h"
#include "platform/Twips.h"
#include "tests/firmwarewindow/FirmwareWindowFixture.h"

namespace {
using namespace FirmwareWindowTesting;

// Each of the four values goes through its own axis conversion, so the expected width and height
// are rounded on their own rather than taken as the difference of converted edges.
QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width),
               Twips::ToPixelsY(height));
}

TEST_F(FirmwareWindowTest, ControlsStandAtTheirLaidOutPlaces) {
  FormUpgradeFirmware& w = OpenForm();
  EXPECT_EQ(w.windowTitle(), "Upgrade Firmware");
  struct Placed {
    QWidget* control;
    QString text;
    QRect twips;
  };
  // geometry() is relative to each control's parent, so every rect here is a place inside the
  // widget that holds the control; the rows from CommandEnterBootMode on fit inside Frame1's 3375
  // by 3975 twips.
  const Placed placed[] = {
      {w.picIcon, QString(), TwipsRect(600, 75, 480, 480)},
      {w.lblTitle, "Dravix", TwipsRect(1200, 120, 2325, 480)},
      {w.ProgressBar1, QString(), TwipsRect(1440, 600, 3375, 255)},
      {w.CommandUpgradeFirmware, "Upgrade Firmware", TwipsRect(1440, 960, 1575, 495)},
      {w.CommandClose, "Close", TwipsRect(3240, 960, 1575, 495)},
      {w.Frame1, QString(), TwipsRect(1440, 1920, 3375, 3975)},
      {w.CommandEnterBootMode, "Place DX in Boot Mode", TwipsRect(120, 240, 3135, 375)},
      {w.CommandConnect, "Connect", TwipsRect(120, 720, 1455, 375)},
      {w.CommandDisconnect, "Disconnect", TwipsRect(1800, 720, 1455, 375)},
      {w.CommandRead, "Read Device", TwipsRect(120, 1320, 1455, 375)},
      {w.CommandOpenHexFile, "Open Hex File", TwipsRect(1800, 1320, 1455, 375)},
      {w.CommandErase, "Erase Device", TwipsRect(120, 1800, 1455, 375)},
      {w.CommandSaveHexFile, "Save Hex File", TwipsRect(1800, 1800, 1455, 375)},
      {w.CommandWrite, "Write Device", TwipsRect(120, 2280, 1455, 375)},
      {w.CommandEraseFiles, "Erase Files", TwipsRect(1800, 2280, 1455, 375)},
      {w.CommandRunApp, "Run App", TwipsRect(120, 2760, 1455, 375)},
      {w.CommandViewDataFiles, "View Files", TwipsRect(1800, 2760, 1455, 375)},
      {w.CommandAbort, "Abort", TwipsRect(960, 3360, 1455, 375)},
  };
  // The object name streamed into each failure tells which row of the table went wrong.
  for (const Placed& p : placed) {
    EXPECT_EQ(p.control->geometry(), p.twips) << p.control->objectName().toStdString();
    // Only push buttons have their text compared; a row whose control is no QPushButton, such as
    // lblTitle, passes its text unchecked.
    if (auto* button = qobject_cast<QPushButton*>(p.control)) {
      EXPECT_EQ(button->text(), p.text) << p.control->objectName().toStdString();
    }
  }
  EXPECT_EQ(w.CommandUpgradeFirmware->toolTip(), "Upgrade Dravix Firmware");
  EXPECT_TRUE(w.lblTitle->font().bold());
  EXPECT_DOUBLE_EQ(w.lblTitle->font().pointSizeF(), 15.75);
  EXPECT_EQ(w.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(w.lblTitle->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  // The bar's maximum must match the form's own constant, so the progress steps the form reports
  // fill the bar exactly.
  EXPECT_EQ(w.ProgressBar1->maximum(), FormUpgradeFirmware::ProgressMaximum);
  EXPECT_FALSE(w.ProgressBar1->isVisible());
  EXPECT_EQ(w.width(), Twips::ToPixelsX(6300));
}

// The compact form shows the status bar at the bottom edge and the tool frame under it;
// Ctrl+click toggles, a click without Ctrl does nothing.
TEST_F(FirmwareWindowTest, CtrlClickOnTheIconTogglesTheToolPanel) {
  struct Click {
    bool ctrl;
    int heightAfter;
  };
  // Each pass builds a new main window and form so that no height or Ctrl state carries over from
  // the pass before.
  for (const bool ctrl : {false, true}) {
    // The form is dropped before the main window it was opened from.
    form.reset();
    main.reset();
    // The clicks below carry no modifier, so the flag handed to OpenForm is what makes them count
    // as Ctrl+clicks or not.
    FormUpgradeFirmware& w = OpenForm(ctrl);
    ASSERT_EQ(w.Height(), FormUpgradeFirmware::CompactHeight);
    // QRect::bottom() is top plus height minus one, so equality with height() - 1 means the bar's
    // last row is the window's last pixel row.
    const auto statusAtBottom = [&w] {
      return w.StatusBar1->geometry().bottom() == w.height() - 1 &&
             w.StatusBar1->width() == w.width();
    };
    EXPECT_TRUE(statusAtBottom());
    // A frame that starts below the status bar's top lies past the visible area of the compact
    // form.
    EXPECT_GT(w.Frame1->geometry().top(), w.StatusBar1->geometry().top());  // hidden

    // With Ctrl the height goes 7100, 2700, 7100 as the panel opens, closes and opens again;
    // without Ctrl all three clicks leave it at 2700.
    const Click clicks[] = {{ctrl, ctrl ? 7100 : 2700}, {ctrl, 2700}, {ctrl, ctrl ? 7100 : 2700}};
    for (const Click& c : clicks) {
      QTest::mouseClick(w.picIcon, Qt::LeftButton);
      EXPECT_EQ(w.Height(), c.heightAfter) << "ctrl " << ctrl;
      EXPECT_TRUE(statusAtBottom());
    }
    // After the third Ctrl+click the panel is open and must end above the status bar rather than
    // under it.
    if (ctrl) {
      EXPECT_LT(w.Frame1->geometry().bottom(), w.StatusBar1->geometry().top());
    }
  }
}

TEST_F(FirmwareWindowTest, LoadSetsTheLinkSettingsAndTheStatusBar) {
  // Another port and baud since the last load: the next load takes them.
  OpenForm();
  // The form is closed before the settings change, because only a fresh load reads them.
  form.reset();
  main->CommPort = 3;
  // Baud code 8 must come out as 38400 below, both in BootBitRate and in status panel 5.
  main->Mbaxp1()->SetBaudRate(8);
  // A timeout, a program memory end and a file name that differ from the defaults show whether the
  // load writes every value back rather than keeping the old one.
  BootLinkSettings::BootReadTimeout = 5;
  BootLinkSettings::DeviceMemoryMap.ProgramMemoryEnd = 0;
  HexFileAccess::ProgMemFileName = "OTHER.MCP";
  FormUpgradeFirmware& w = OpenForm();
  EXPECT_EQ(BootLinkSettings::BootPortName, "COM3");
  EXPECT_EQ(BootLinkSettings::BootBitRate, 38400);
  EXPECT_EQ(BootLinkSettings::BootReadTimeout, 1000);
  EXPECT_EQ(BootComm::BootMaxRetries, 3);
  EXPECT_EQ(BootComm::ReadPacketSize, 128);
  EXPECT_EQ(BootComm::EraseRowSize, 64);
  EXPECT_EQ(BootLinkSettings::WriteBlockSize, 8);
  EXPECT_EQ(BootLinkSettings::BootBytesPerAddress, 1);
  EXPECT_EQ(HexFileAccess::HexLayout, 1);
  EXPECT_EQ(BootLinkSettings::ProcessorName, "PIC18F2525");
  EXPECT_EQ(HexFileAccess::ProgMemFileName, "PROGMEM.MCP");
  EXPECT_EQ(HexFileAccess::EeDataFileName, "EEDATA.MCP");
  EXPECT_EQ(HexFileAccess::UserIdFileName, "USERID.MCP");
  EXPECT_EQ(HexFileAccess::ConfigFileName, "CONFIG.MCP");
  EXPECT_EQ(BootComm::ErrorFileName, "ERROR.MCP");
  const BootLinkSettings::MemoryMap& m = BootLinkSettings::DeviceMemoryMap;
  EXPECT_EQ(std::vector<int32_t>({m.ProgramMemoryStart, m.ProgramMemoryEnd, m.EepromStart,
                                  m.EepromEnd, m.ConfigStart, m.ConfigEnd, m.UserIdStart,
                                  m.UserIdEnd}),
            std::vector<int32_t>({0x800, 0xBFFF, 0, 0x3FF, 0x300000, 0x30000F, 0x200000,
                                  0x20000F}));
  EXPECT_EQ(BootLinkSettings::FirmwareFolder, QCoreApplication::applicationDirPath() + "/Firmware");
  // StatusPanelText counts panels from 1 while the findChildren list below counts from 0: panel 4
  // holds "COM3" and its label's tooltip "Com Port" is at index 3.
  EXPECT_EQ(w.StatusPanelText(4), "COM3");
  EXPECT_EQ(w.StatusPanelText(5), "38400");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(w.StatusBar1->findChildren<QLabel*>()[i]->toolTip(),
              QStringList({"Status", "Bootloader Firmware Version", "Processor", "Com Port",
                           "Baud Rate"})[i]);

  // Baud codes the main link may hold give their bit rates.
  for (const auto& [code, rate] : std::vector<std::pair<int16_t, int32_t>>{
           {3, 2400}, {5, 9600}, {11, 115200}}) {
    // Each code needs a closed form and a new load, since the code is read when the form opens.
    form.reset();
    main->Mbaxp1()->SetBaudRate(code);
    OpenForm();
    EXPECT_EQ(BootLinkSettings::BootBitRate, rate) << code;
    EXPECT_EQ(form->StatusPanelText(5), QString::number(rate));
  }
}

TEST_F(FirmwareWindowTest, MainStatusBarIsOneBlankPanelWhileTheWindowIsOpen) {
  OpenForm();
  EXPECT_TRUE(main->StatusBarSimple());
  auto* blank = main->findChild<QLabel*>("StatusBarMainSimple");
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->text().isEmpty());
  // The panel text is read while the simple bar shows, to prove that the blank panel hides it
  // without clearing it.
  const QString before = main->StatusPanelText(3);
  form->CommandClose->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(main->StatusBarSimple());
  EXPECT_EQ(main->StatusPanelText(3), before);
  EXPECT_EQ(main->StatusPanelText(3), "COM1");
}

// Tools > "Upgrade Firmware..." opens the window modally, only while the link is closed.
TEST_F(FirmwareWindowTest, ToolsMenuOpensTheWindowModally) {
  // A main window of its own, loaded here, so the menu starts in its offline state.
  main = std::make_unique<TestMainWindow>();
  main->MDIForm_Load(QString());
  main->show();
  ASSERT_TRUE(main->mnuToolsUpgradeFirmware->isEnabled());
  bool shown = false, modal = false, simple = false, buttonsAsLoaded = false;
  // The checks run inside the callback because the state they read only holds while the dialog is
  // up; clicking Close ends the modal run so that trigger() can return.
  OnNextModal([&](QDialog* dialog) {
    auto* w = qobject_cast<FormUpgradeFirmware*>(dialog);
    // Any other dialog shown first is ignored and leaves all flags false.
    if (!w) return;
    shown = true;
    modal = w->isModal();
    simple = main->StatusBarSimple();
    buttonsAsLoaded = !w->CommandRead->isEnabled() && !w->CommandAbort->isEnabled() &&
                      w->CommandEnterBootMode->isEnabled() && w->CommandConnect->isEnabled();
    w->CommandClose->click();
  });
  main->mnuToolsUpgradeFirmware->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(simple);
  EXPECT_TRUE(buttonsAsLoaded);
  EXPECT_FALSE(main->StatusBarSimple());

  // Online the item is disabled.
  ASSERT_TRUE(StartSim({"--model", "2"}));
  bool readFlag = true;
  main->GoOnline(readFlag);
  ASSERT_TRUE(main->Mbaxp1()->PortOpen());
  // Opening the port disables the item, and going offline enables it again.
  EXPECT_FALSE(main->mnuToolsUpgradeFirmware->isEnabled());
  main->GoOffline();
  EXPECT_TRUE(main->mnuToolsUpgradeFirmware->isEnabled());
}

}  // namespace
