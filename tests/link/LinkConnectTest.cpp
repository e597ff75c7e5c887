// Going online against the simulator: the read/write question, the addressing probe, the
// identification of each model, refused models, the port that does not open, and the
// device parameter counts that polling has to live with.
#include <QAction>

#include "link/MbaxpSupport.h"
#include "tests/link/LinkFixture.h"

namespace {
using namespace LinkTesting;

const QString kOnline = QStringLiteral("Communication Status:  Online");
const QString kOffline = QStringLiteral("Communication Status: Offline");

// The menu and toolbar items that going online and offline set, read in one go.
struct LinkMenus {
  bool onlineChecked, fileNew, fileClose, upgrade, tbOnline, tbOffline, tbSaveDx;
  bool operator==(const LinkMenus&) const = default;
};
LinkMenus Menus(MDIFormMain& w) {
  return {w.mnuToolsOnline->isChecked(), w.mnuFileNew->isEnabled(),
          w.mnuFileClose->isEnabled(),   w.mnuToolsUpgradeFirmware->isEnabled(),
          w.ToolbarButton("Online")->isEnabled(), w.ToolbarButton("Offline")->isEnabled(),
          w.ToolbarButton("Save DX")->isEnabled()};
}
constexpr LinkMenus kOnlineMenus{true, false, false, false, false, true, true};

struct IdentifyCase {
  int16_t model;
  int16_t addressingMode;
};

// Going online starts with the probe (request 3), then the identification (request 4); each
// repeats at its interval until the program has handled its first outcome.
class StartupTest : public LinkTest {
 protected:
  // The index of the first outcome past the leading runs of the start requests up to last
  // (3: the probe; 4: the probe and the identification).
  size_t PastStart(int16_t last) const {
    size_t i = 0;
    while (i < outcomes.size() && outcomes[i].id >= 3 && outcomes[i].id <= last) ++i;
    return i;
  }
};

class IdentifyTest : public StartupTest, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyTest, ProbeFindsTheModeAndIdentificationLoadsTheDevicesModel) {
  const IdentifyCase c = GetParam();
  ASSERT_TRUE(StartSim({"--model", QString::number(c.model), "--addressing-mode",
                        QString::number(c.addressingMode)}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();

  EXPECT_TRUE(questionAsked);
  EXPECT_FALSE(writeOffered) << "nothing loaded that could be written";
  // The probe, then the identification (each run again while the program was slow to stop
  // its repeats, on a loaded machine).
  ASSERT_GE(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].id, 3);
  ASSERT_LT(PastStart(3), outcomes.size());
  EXPECT_EQ(outcomes[PastStart(3)].id, 4);
  EXPECT_EQ(DX().AddressingMode(), c.addressingMode);
  EXPECT_EQ(DX().Model(), c.model);
  // The count comes from tag 18 on the second hardware and tag 12 on the base hardware.
  const int16_t countTag = c.model == 4 ? 18 : 12;
  EXPECT_EQ(DX().HardwareParamCount(), DX().ParamPreset(countTag));
  EXPECT_EQ(DX().FirmwareVersion(), DX().ParamPreset(9));
  // Polled words land on their own tags only when the register offset is right.
  EXPECT_EQ(DX().ParamValue(4), c.model);
  EXPECT_EQ(DX().ParamValue(countTag), DX().HardwareParamCount());
  EXPECT_EQ(DX().ParamValue(134), 1);
  EXPECT_EQ(DX().Scanlist().NumberOfReadScans(), (DX().HardwareParamCount() - 1 + 31) / 32);
  EXPECT_EQ(CommStatus(), kOnline);
  EXPECT_EQ(window->StatusPanelText(2), DX().ModelTableNames(c.model));
  EXPECT_EQ(Menus(*window), kOnlineMenus);
  EXPECT_EQ(window->ExceptionResponseCount + window->NoResponseCount + window->CrcErrorCount, 0);
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModelBothModes, IdentifyTest,
                         ::testing::Values(IdentifyCase{1, 0}, IdentifyCase{1, 1},
                                           IdentifyCase{2, 0}, IdentifyCase{2, 1},
                                           IdentifyCase{3, 0}, IdentifyCase{3, 1},
                                           IdentifyCase{4, 0}, IdentifyCase{4, 1}),
                         [](const auto& info) {
                           return "Model" + std::to_string(info.param.model) + "Mode" +
                                  std::to_string(info.param.addressingMode);
                         });

TEST_F(LinkTest, CancelInTheQuestionLeavesThePortClosedAndTheMenusAlone) {
  ASSERT_TRUE(StartSim({"--model", "2"}));
  StartWindow();
  const LinkMenus before = Menus(*window);
  GoOnline("Cancel");
  EXPECT_TRUE(questionAsked);
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(Menus(*window), before);
  Pump(300ms);
  EXPECT_EQ(sim->Stats()["requests"], 0);
}

TEST_F(LinkTest, WriteCannotBeChosenWithoutALoadedModel) {
  ASSERT_TRUE(StartSim({"--model", "2"}));
  StartWindow();
  GoOnline("Write");
  EXPECT_FALSE(writeOffered);
  EXPECT_FALSE(window->Mbaxp1()->PortOpen()) << "the disabled Write did nothing; Cancel ended it";
}

TEST_F(LinkTest, APortThatDoesNotOpenIsReportedAndTheLinkStaysOffline) {
  qputenv("DRAVIX_COM1", "/nonexistent/ttyDRAVIX");
  StartWindow();
  const LinkMenus before = Menus(*window);
  GoOnline("Read");
  qunsetenv("DRAVIX_COM1");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt, "Error 47. " + MbaxpSupport::MbaxpErrorText(47));
  EXPECT_TRUE(messages[0].Plain);
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_EQ(messages[0].Title, Global::AppTitle());
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(Menus(*window), before);
  EXPECT_EQ(CommStatus(), kOffline);
}

TEST_F(LinkTest, ADeviceOfAnotherModelIsRefusedAndTheLinkCloses) {
  ASSERT_TRUE(StartSim({"--model", "2"}));
  StartWindow();
  ASSERT_EQ(DX().InitParamsFromPresetsFile(1), 0);
  GoOnline("Read");
  EXPECT_TRUE(writeOffered);
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Title, "Model Mismatch");
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_FALSE(messages[0].Plain);
  EXPECT_EQ(messages[0].Prompt,
            "Cannot go online since the currently open file is for a model DX5200-HVL and the "
            "connected device is a model DX5200-PID.\r\n\r\nEither connect to a DX5200-HVL or "
            "close the currently open file and try again.");
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());
  EXPECT_EQ(CommStatus(), kOffline);
  EXPECT_EQ(DX().Model(), 1);
  EXPECT_EQ(DX().HardwareParamCount(), 270) << "kept as the refused device reported it";
}

TEST_F(LinkTest, AnUnknownModelIsRefusedAndTheLinkCloses) {
  ASSERT_TRUE(StartSim({"--model", "2"}));
  ASSERT_TRUE(WriteDeviceRegister(4, 5));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(Prompts(), std::vector<QString>{"The unit found is a model that this software does "
                                            "not recognize. A software upgrade may be necessary."});
  EXPECT_EQ(messages[0].Title, Global::AppTitle());
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(DX().Model(), 0);
}

// A device can report any 16-bit parameter count: polling covers what the loaded table can
// hold, and a count below 2 polls nothing rather than reading zero or negative counts.
struct CountCase {
  int16_t reported;
  std::vector<int16_t> blockCounts;
};

class DeviceCountTest : public StartupTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DeviceCountTest, PollingStaysWithinTheTableAndReadsNoEmptyBlock) {
  const CountCase c = GetParam();
  ASSERT_TRUE(StartSim({"--model", "2"}));
  ASSERT_TRUE(WriteDeviceRegister(12, c.reported));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(PumpUntil([&] { return DX().Model() == 2; }));
  EXPECT_EQ(DX().HardwareParamCount(), c.reported);
  const int16_t n = DX().Scanlist().NumberOfReadScans();
  std::vector<int16_t> counts;
  for (int16_t i = 0; i < n; ++i) counts.push_back(DX().Scanlist().Item(i, 1));
  EXPECT_EQ(counts, c.blockCounts);
  if (n > 0) ASSERT_TRUE(WaitRefresh());
  else Pump(700ms);
  // After the probe and the identification (and their repeats) only polls.
  for (size_t i = PastStart(4); i < outcomes.size(); ++i) {
    EXPECT_GE(outcomes[i].id, 7);
    EXPECT_LT(outcomes[i].id, 7 + n);
    EXPECT_EQ(outcomes[i].code, 0) << MbaxpSupport::MbaxpErrorText(outcomes[i].code).toStdString();
  }
  EXPECT_TRUE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(window->ExceptionResponseCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ReportedCounts, DeviceCountTest,
    ::testing::Values(CountCase{-5, {}}, CountCase{0, {}}, CountCase{1, {}}, CountCase{2, {1}},
                      CountCase{70, {32, 32, 5}},
                      CountCase{1000, {32, 32, 32, 32, 32, 32, 32, 32, 13}}),
    [](const auto& info) {
      const int reported = info.param.reported;
      return (reported < 0 ? "Minus" + std::to_string(-reported) : std::to_string(reported));
    });

// Stored baud codes no table knows, above and below it; the line itself stays 38400.
class UnknownBaudCodeTest : public LinkTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(UnknownBaudCodeTest, ABaudCodeWithoutIdentificationIntervalStillIdentifies) {
  ASSERT_TRUE(StartSim({"--model", "3"}));
  StartWindow();
  window->BaudRateCode = GetParam();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  EXPECT_EQ(DX().Model(), 3);
}

INSTANTIATE_TEST_SUITE_P(StoredCodes, UnknownBaudCodeTest, ::testing::Values(9, 5, -1),
                         [](const auto& info) {
                           const int code = info.param;
                           return code < 0 ? "Minus" + std::to_string(-code)
                                           : std::to_string(code);
                         });

}  // namespace

namespace {
using namespace LinkTesting;

int LitPattern(MDIFormMain& w) {
  return (w.ActivityShapeLit(0) ? 1 : 0) | (w.ActivityShapeLit(1) ? 2 : 0) |
         (w.ActivityShapeLit(2) ? 4 : 0);
}

TEST_F(LinkTest, GoingOfflineDarkensTheLightAndTheNextCompletionLightsTheFirstShape) {
  ASSERT_TRUE(StartSim({"--model", "2"}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  window->GoOffline();
  EXPECT_EQ(LitPattern(*window), 0);
  EXPECT_EQ(CommStatus(), "Communication Status: Offline");
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());

  std::vector<int> patterns;
  QObject::connect(window->Mbaxp1(), &Mbaxp::RequestComplete,
                   [&](int16_t) { patterns.push_back(LitPattern(*window)); });
  GoOnline("Read");
  EXPECT_EQ(CommStatus(), "Communication Status: Offline") << "untouched until an outcome";
  ASSERT_TRUE(PumpUntil([&] { return patterns.size() >= 7; }));
  EXPECT_EQ(std::vector<int>(patterns.begin(), patterns.begin() + 7),
            (std::vector<int>{0b001, 0b011, 0b111, 0b110, 0b100, 0b000, 0b001}));
}

}  // namespace
