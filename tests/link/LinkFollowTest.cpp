// Following the device's link settings after it acknowledged a write of one of them: new
// baud and parity codes on either port, a new address or addressing mode, the return to the
// preset settings, and a port that does not reopen.

#include "link/MbaxpSupport.h"
#include "tests/link/LinkFixture.h"

namespace {
using namespace LinkTesting;

class LinkFollowTest : public LinkTest {
 protected:
  // Stored link settings for the next window start.
  void StoreSettings(int16_t address, int16_t baudCode, int16_t parityCode) {
    const QString app = MDIFormMain::SettingsAppName();
    SettingsStore::SaveSetting(app, "Options", "NetworkAddress", QString::number(address));
    SettingsStore::SaveSetting(app, "Options", "BaudRate", QString::number(baudCode));
    SettingsStore::SaveSetting(app, "Options", "ParityDataStop", QString::number(parityCode));
  }

  void Online(const QStringList& simOptions) {
    ASSERT_TRUE(StartSim(simOptions));
    StartWindow();
    GoOnline("Read");
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  }

  // Assigns the value and waits until its write completed and was handled.
  void WriteAndWait(int16_t tag, int32_t value) {
    const size_t from = outcomes.size();
    DX().SetParamValue(tag, value);
    ASSERT_EQ(WaitOutcome(0, from), 0);
  }

  struct Line {
    int16_t baud, parity, stopBits;
    bool operator==(const Line&) const = default;
  };
  Line MasterLine() {
    const Mbaxp* m = window->Mbaxp1();
    return {m->BaudRate(), m->Parity(), m->StopBits()};
  }
};

struct LineCase {
  const char* name;
  QStringList simOptions;
  int16_t storedParity;
  std::vector<std::pair<int16_t, int32_t>> writes;
  int16_t baudCode, parityCode;  // the main window's codes afterwards
  const char* linePanel;
};

class FollowLineTest : public LinkFollowTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(FollowLineTest, TheLinkTakesTheNewLineAndPollsOn) {
  const LineCase& c = GetParam();
  StoreSettings(1, 4, c.storedParity);
  ASSERT_NO_FATAL_FAILURE(Online(c.simOptions));
  for (const auto& [tag, value] : c.writes) ASSERT_NO_FATAL_FAILURE(WriteAndWait(tag, value));
  EXPECT_EQ(window->BaudRateCode, c.baudCode);
  EXPECT_EQ(window->ParityStopCode, c.parityCode);
  EXPECT_EQ(MasterLine(), (Line{window->GetMbaxpBaudRate(c.baudCode),
                                window->GetMbaxpParity(c.parityCode),
                                window->GetMbaxpStopBits(c.parityCode)}));
  EXPECT_EQ(window->StatusPanelText(4), c.linePanel);
  ASSERT_TRUE(WaitRefresh()) << "polling at the device's new settings";
  EXPECT_TRUE(window->mnuToolsOnline->isChecked());
  EXPECT_EQ(CommStatus(), "Communication Status:  Online");
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FollowLineTest,
    ::testing::Values(
        LineCase{"BaudWithOddParityHeld", {"--model", "2", "--parity", "3"}, 3, {{135, 2}}, 2, 3,
                 "9600,O,8,1"},
        LineCase{"EvenParity", {"--model", "2"}, 1, {{136, 2}}, 4, 2, "38400,E,8,1"},
        LineCase{"OneStopBit", {"--model", "1"}, 1, {{136, 0}}, 4, 0, "38400,N,8,1"},
        // On the base hardware tag 144 is a test level, not a port id.
        LineCase{"BaudWhatever144Holds", {"--model", "2"}, 1, {{144, 2500}, {135, 3}}, 3, 1,
                 "19200,N,8,2"},
        // A model 4 reached on its second port follows 140 and 141 and ignores 135.
        LineCase{"SecondPortBaud", {"--model", "4", "--port-id", "1"}, 1, {{135, 2}, {140, 3}},
                 3, 1, "19200,N,8,2"},
        LineCase{"FirstPortOfModel4", {"--model", "4"}, 1, {{135, 1}}, 1, 1, "4800,N,8,2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFollowTest, ANewAddressMovesThePollsAndKeepsTheLine) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  const Line line = MasterLine();
  ASSERT_NO_FATAL_FAILURE(WriteAndWait(134, 5));
  EXPECT_EQ(window->ModbusAddress, 5);
  EXPECT_EQ(MasterLine(), line);
  const int64_t answeredBefore = sim->Stats()["answered"];
  ASSERT_TRUE(WaitRefresh());
  EXPECT_GT(sim->Stats()["answered"], answeredBefore) << "the device answers as slave 5";
  EXPECT_EQ(window->NoResponseCount, 0);
}

TEST_F(LinkFollowTest, ANewAddressingModeShiftsTheRegistersRead) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  ASSERT_NO_FATAL_FAILURE(WriteAndWait(137, 1));
  EXPECT_EQ(DX().AddressingMode(), 1);
  StoreOnly(4, 0);
  StoreOnly(12, 0);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(4), 2);
  EXPECT_EQ(DX().ParamValue(12), 270);
  EXPECT_EQ(DX().ParamValue(137), 1);
}

TEST_F(LinkFollowTest, NinetyFiveToTheInitializeParameterReturnsToThePresetSettings) {
  StoreSettings(7, 2, 2);
  ASSERT_NO_FATAL_FAILURE(
      Online({"--model", "2", "--address", "7", "--baud", "2", "--parity", "2"}));
  ASSERT_NO_FATAL_FAILURE(WriteAndWait(3, 94));
  EXPECT_EQ(window->ModbusAddress, 7) << "94 is no link setting";
  ASSERT_NO_FATAL_FAILURE(WriteAndWait(3, 95));
  EXPECT_EQ(window->ModbusAddress, 1);
  EXPECT_EQ(window->BaudRateCode, 4);
  EXPECT_EQ(window->ParityStopCode, 1);
  EXPECT_EQ(DX().AddressingMode(), 0);
  EXPECT_EQ(MasterLine(), (Line{8, 0, 1}));
  EXPECT_EQ(window->StatusPanelText(4), "38400,N,8,2");
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(134), 1);
}

TEST_F(LinkFollowTest, APortThatDoesNotReopenIsShownAndTheLinkGoesOffline) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  DX().SetParamValue(134, 5);
  // The device acknowledges the write and then disappears, before the main window handles
  // the acknowledgement and reopens the port.
  ASSERT_TRUE(SleepUntil([&] { return !window->Mbaxp1()->RequestBusy(0); }));
  sim->Stop();
  ASSERT_TRUE(PumpUntil([&] { return !window->Mbaxp1()->PortOpen(); }));
  EXPECT_EQ(window->ModbusAddress, 5);
  const int16_t code = window->Mbaxp1()->LastError();
  EXPECT_EQ(code, 47);
  EXPECT_EQ(CommStatus(), "Communication Status: " + MbaxpSupport::MbaxpErrorText(code));
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());
  EXPECT_TRUE(window->ToolbarButton("Online")->isEnabled());
  const size_t seen = outcomes.size();
  Pump(500ms);
  EXPECT_EQ(outcomes.size(), seen) << "nothing polls a closed port";

  // The device comes back at its new address: the link goes online again.
  sim.reset();
  ASSERT_TRUE(StartSim({"--model", "2", "--address", "5"}));
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  EXPECT_EQ(DX().ParamValue(134), 5);
}

}  // namespace
