// The one-button upgrade through the real window against dravix-sim: from the application
// over Modbus into the bootloader and back, from a bootloader already running, the image
// chosen for each bootloader id and model byte with the model picker, a verify failure, an
// abort, and bad input on the way.
#include "tests/firmwarewindow/FirmwareWindowFixture.h"
#include "tests/support/LinkTurnaround.h"

namespace {
using namespace FirmwareWindowTesting;

class UpgradeTest : public FirmwareWindowTest {
 protected:
  // Runs the upgrade; both its buttons are enabled again on every way out.
  void Upgrade() {
    form->CommandUpgradeFirmware->click();
    EXPECT_TRUE(form->CommandUpgradeFirmware->isEnabled());
    EXPECT_TRUE(form->CommandClose->isEnabled());
    EXPECT_FALSE(form->OperationRunning());
  }

  // The controller's counters once it has left its bootloader again.
  SimProcess::Counters BackInApplication() {
    SimProcess::Counters stats;
    EXPECT_TRUE(PumpUntil([&] { return (stats = sim->Stats())["boot_mode"] == 0; }, 20s));
    return stats;
  }
};

// A controller running its application: the boot-mode write, the bootloader found, the image
// written and verified, run mode set and the reset; it then answers the main link as the
// model of the image it now holds.
TEST_F(UpgradeTest, FromTheApplicationToTheImagesModel) {
  ASSERT_TRUE(StartSim({"--model", "1"}));
  OpenForm();
  main->mnuToolsCheckout->setVisible(true);  // asks for the model whatever the byte holds
  AnswerPicker(3);
  Upgrade();
  EXPECT_TRUE(pickerShown);
  EXPECT_EQ(pickerEnabled, std::vector<int16_t>({1, 2, 3}));
  EXPECT_TRUE(messages.empty()) << messages.front().Prompt.toStdString();
  EXPECT_EQ(Status(), "Run mode is set...");
  EXPECT_EQ(form->StatusPanelText(2), "V1.0");
  EXPECT_TRUE(PortOpen());  // the upgrade never disconnects
  EXPECT_EQ(BootLinkSettings::LastImportPath, Image("F70403.hex"));
  const auto stats = BackInApplication();
  EXPECT_EQ(stats.at("boot_entries"), 1);
  EXPECT_EQ(stats.at("boot_entry_value"), 99);
  EXPECT_EQ(stats.at("model"), 3);

  form->CommandClose->click();
  EXPECT_FALSE(PortOpen());
  bool readFlag = true;
  main->GoOnline(readFlag);
  EXPECT_TRUE(PumpUntil([this] { return main->DX.Model() != 0; }, 30s));
  EXPECT_EQ(main->DX.Model(), 3);
  main->GoOffline();
}

TEST_F(UpgradeTest, ABootloaderAlreadyRunningIsUpgradedWithoutModbus) {
  ASSERT_TRUE(StartSim({"--model", "2", "--boot-start"}));
  OpenForm();
  Upgrade();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Status(), "Run mode is set...");
  EXPECT_EQ(BootLinkSettings::LastImportPath, Image("F70402.hex"));
  const auto stats = BackInApplication();
  EXPECT_EQ(stats.at("requests"), 0);
  EXPECT_EQ(stats.at("boot_entries"), 0);
  EXPECT_EQ(stats.at("model"), 2);
}

struct ImageCase {
  const char* name;
  QStringList boot;       // the bootloader's options
  bool checkoutVisible;
  int16_t pick;           // the picker's answer: a model, 0 Cancel, -1 no picker expected
  std::vector<int16_t> choosable;
  QString image;          // "" when the upgrade stops
  QString stop;           // its message ("" for none)
  QString stopTitle;
  int64_t model;          // the controller's model afterwards (0: still in its bootloader)
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class UpgradeImages : public UpgradeTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(UpgradeImages, ChoosesTheImageOfTheBootloaderAndModel) {
  const ImageCase& c = GetParam();
  ASSERT_TRUE(StartSim(QStringList{"--model", "1", "--boot-start"} + c.boot));
  OpenForm();
  main->mnuToolsCheckout->setVisible(c.checkoutVisible);
  if (c.pick >= 0) AnswerPicker(c.pick);
  BootLinkSettings::LastImportPath.clear();
  Upgrade();
  EXPECT_EQ(pickerShown, c.pick >= 0);
  if (c.pick >= 0) {
    EXPECT_EQ(pickerEnabled, c.choosable);
    EXPECT_TRUE(upgradeButtonsOffInPicker);  // disabled while the upgrade runs
  }
  EXPECT_EQ(BootLinkSettings::LastImportPath, c.image.isEmpty() ? QString() : Image(c.image));
  if (c.stop.isEmpty()) {
    EXPECT_TRUE(messages.empty()) << messages.front().Prompt.toStdString();
  } else {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Prompt, c.stop);
    EXPECT_EQ(messages[0].Buttons, 48);
    EXPECT_EQ(messages[0].Title, c.stopTitle);
    EXPECT_FALSE(messages[0].Plain);
  }
  EXPECT_TRUE(PortOpen());
  if (c.model > 0) {
    EXPECT_EQ(Status(), "Run mode is set...");
    EXPECT_EQ(BackInApplication().at("model"), c.model);
  } else {
    EXPECT_EQ(sim->Stats()["boot_mode"], 1);
  }
}

const QString kUnknownModel =
    "Hardware contains unknown firmware model! Pellucor software needs upgrading.";
const QString kUnknownId =
    "Hardware contains unknown bootloader ID! Pellucor software needs upgrading.";
const QString kIdUnread = "Error reading bootloader ID. Aborting upgrade.";

INSTANTIATE_TEST_SUITE_P(
    Table, UpgradeImages,
    ::testing::Values(
        ImageCase{"id 1, HVL", {"--boot-id", "1", "--boot-model", "1"}, false, -1, {}, "F70401.hex", "", "", 1},
        ImageCase{"id 1, PID", {"--boot-id", "1", "--boot-model", "2"}, false, -1, {}, "F70402.hex", "", "", 2},
        ImageCase{"id 1, WNDL", {"--boot-id", "1", "--boot-model", "3"}, false, -1, {}, "F70403.hex", "", "", 3},
        ImageCase{"id 1, byte 0", {"--boot-id", "1", "--boot-model", "0"}, false, -1, {}, "", kUnknownModel, "Aborting Upgrade", 0},
        ImageCase{"id 1, byte 4", {"--boot-id", "1", "--boot-model", "4"}, false, -1, {}, "", kUnknownModel, "Aborting Upgrade", 0},
        ImageCase{"id 2, any byte", {"--boot-id", "2", "--boot-model", "7"}, false, -1, {}, "F70404.hex", "", "", 4},
        ImageCase{"id 3, any byte", {"--boot-id", "3", "--boot-model", "1"}, false, -1, {}, "F70405.hex", "", "", 4},
        ImageCase{"second hardware's own bootloader", {"--model", "4"}, false, -1, {}, "F70404.hex", "", "", 4},
        ImageCase{"id 4", {"--boot-id", "4"}, false, -1, {}, "", kUnknownId, "Aborting Upgrade", 0},
        ImageCase{"id 1, blank byte, PID picked", {"--boot-id", "1", "--boot-model", "255"}, false, 2, {1, 2, 3}, "F70402.hex", "", "", 2},
        ImageCase{"id 2, blank byte, TPX picked", {"--boot-id", "2", "--boot-model", "255"}, false, 4, {4}, "F70404.hex", "", "", 4},
        ImageCase{"checkout shown, WNDL picked over HVL", {"--boot-id", "1", "--boot-model", "1"}, true, 3, {1, 2, 3}, "F70403.hex", "", "", 3},
        ImageCase{"picker cancelled", {"--boot-id", "1", "--boot-model", "255"}, false, 0, {1, 2, 3}, "", "", "", 0},
        // Packets 3 to 6: the id request and its retries go unanswered.
        ImageCase{"V1.1 without an id is id 1", {"--boot-version", "1.1", "--boot-model", "2", "--boot-drop-packets", "3,4,5,6"}, false, -1, {}, "F70402.hex", "", "", 2},
        ImageCase{"V2.0 without an id stops", {"--boot-version", "2.0", "--boot-drop-packets", "3,4,5,6"}, false, -1, {}, "", kIdUnread, "", 0},
        // The model byte cannot be read: no picker, the stop for an unknown model.
        ImageCase{"model byte unread", {"--boot-silent-after", "3"}, false, -1, {}, "", kUnknownModel, "Aborting Upgrade", 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The error file opens in the viewer; when no viewer starts, a message names the file and the
// status panel keeps the outcome.
TEST_F(UpgradeTest, AVerifyFailureStopsBeforeTheRunMode) {
  for (const bool starts : {true, false}) {
    SCOPED_TRACE(starts ? "viewer starts" : "no viewer starts");
    form.reset();
    sim.reset();
    messages.clear();
    viewed.clear();
    viewerStarts = starts;
    ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--boot-verify-mismatch", "0x1234"}));
    OpenForm();
    Upgrade();
    EXPECT_EQ(Status(), "Verify error received...");
    EXPECT_EQ(viewed, std::vector<QString>({DataFile("ERROR.MCP")}));
    EXPECT_TRUE(ReadFile(DataFile("ERROR.MCP")).startsWith("001230 "));
    if (starts) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].Prompt.endsWith("\r\n" + DataFile("ERROR.MCP")))
          << messages[0].Prompt.toStdString();
    }
    EXPECT_TRUE(PortOpen());
    EXPECT_EQ(sim->Stats()["boot_mode"], 1);  // the controller stays in its bootloader
  }
}

TEST_F(UpgradeTest, AbortAndCloseEndTheUpgrade) {
  // Abort, offered once the user connected with "Connect".
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start"}));
  OpenForm();
  form->CommandConnect->click();
  ASSERT_TRUE(form->CommandAbort->isEnabled());
  When([this] { return Status().startsWith("Writing: "); }, [this] { form->CommandAbort->click(); });
  Upgrade();
  EXPECT_EQ(Status(), "Operation aborted...");
  EXPECT_TRUE(PortOpen());
  EXPECT_EQ(sim->Stats()["boot_mode"], 1);

  // The close box while the upgrade erases: the upgrade ends first, then the window closes.
  bool visibleAfterClose = false;
  When([this] { return Status().startsWith("Erasing: "); }, [&] {
    form->close();
    visibleAfterClose = form->isVisible();
  });
  form->CommandUpgradeFirmware->click();
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(PortOpen());
  EXPECT_FALSE(main->StatusBarSimple());
  EXPECT_EQ(sim->Stats()["boot_mode"], 1);
}

// Bad input on the way: each ends with its status text or message, no crash, no hang.
struct BadCase {
  const char* name;
  QStringList sim;                // empty: no simulator, COM1 names no device
  const char* firmwareFolder;     // nullptr: the build's; "empty": a folder without images;
                                  // "missing": no folder; "invalid": images that are no HEX
  bool holdPort;
  QString status;
  std::vector<QString> prompts;
  bool portOpen;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class UpgradeBadInput : public UpgradeTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UpgradeBadInput, StopsWithItsTextOrMessage) {
  const BadCase& c = GetParam();
  // An unanswered controller's row.
  const LinkTurnaround::ProgramTurnaround turnaround(c.sim.contains(QStringLiteral("--fault-no-reply")));
  if (!c.sim.isEmpty()) ASSERT_TRUE(StartSim(c.sim));
  else qputenv("DRAVIX_COM1", "/nonexistent/ttyDRAVIX");
  Mbaxp other;
  if (c.holdPort) {
    other.SetComPort(1);
    other.SetBaudRate(8);
    ASSERT_TRUE(other.OpenPort());
  }
  OpenForm();
  QTemporaryDir dir;
  if (c.firmwareFolder) {
    const QString kind = c.firmwareFolder;
    BootLinkSettings::FirmwareFolder = dir.filePath(kind == "missing" ? "none" : "Firmware");
    if (kind != "missing") QDir().mkpath(BootLinkSettings::FirmwareFolder);
    if (kind == "invalid") {
      QFile f(BootLinkSettings::FirmwareFolder + "/F70401.hex");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("this is no image\r\n");
    }
  }
  Upgrade();
  EXPECT_EQ(Status(), c.status);
  EXPECT_EQ(Prompts(), c.prompts);
  EXPECT_EQ(PortOpen(), c.portOpen);
}

const QString kNoBootloader = "Error connecting to bootloader.  Aborting upgrade!";

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeBadInput,
    ::testing::Values(
        BadCase{"no image", {"--model", "1", "--boot-start"}, "empty", false, "Device found...", {}, true},
        BadCase{"no Firmware folder", {"--model", "1", "--boot-start"}, "missing", false, "Device found...", {}, true},
        BadCase{"invalid image", {"--model", "1", "--boot-start"}, "invalid", false, "Invalid HEX file...", {}, true},
        BadCase{"port does not open", {}, nullptr, false, "Placing device in boot mode...", {"Error 47. " "The com port could not be opened.  The port does not exist or is in use by another application.", kNoBootloader}, false},
        BadCase{"port held by another program", {"--model", "1"}, nullptr, true, "Placing device in boot mode...", {"Error 47. " "The com port could not be opened.  The port does not exist or is in use by another application.", kNoBootloader}, false},
        // 2 version requests, the id, the model byte, 736 erase rows, then some lines.
        BadCase{"bootloader silent mid-write", {"--model", "1", "--boot-start", "--boot-silent-after", "900"}, nullptr, false, "Failed to write device...", {}, true},
        BadCase{"controller never answers the probe", {"--model", "1", "--fault-no-reply", "1"}, nullptr, false, "Placing device in boot mode...", {"Error 10. Timeout", kNoBootloader}, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
