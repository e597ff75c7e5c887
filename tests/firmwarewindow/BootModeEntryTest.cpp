// "Place DX in Boot Mode" through the window's own Modbus master against dravix-sim in its
// application: the addressing offset, the model and port id reads, the boot-mode value, and
// every failure title with its code.
#include "firmware/BootModeEntry.h"
#include "link/MbaxpSupport.h"
#include "tests/firmwarewindow/FirmwareWindowFixture.h"
#include "tests/support/LinkTurnaround.h"

namespace {
using namespace FirmwareWindowTesting;

struct EntryCase {
  const char* name;
  QStringList sim;
  int64_t value;     // written to tag 3
  int64_t requests;  // Modbus requests the controller saw
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class BootModeEntryTest : public FirmwareWindowTest,
                          public ::testing::WithParamInterface<EntryCase> {};

TEST_P(BootModeEntryTest, RestartsTheControllerIntoItsBootloader) {
  const EntryCase& c = GetParam();
  ASSERT_TRUE(StartSim(c.sim));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandEnterBootMode->click();
  EXPECT_EQ(Status(), "Device in boot mode...");
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(w.Mbaxp2.PortOpen());
  const auto stats = sim->Stop();
  EXPECT_EQ(stats.at("boot_mode"), 1);
  EXPECT_EQ(stats.at("boot_entry_value"), c.value);
  EXPECT_EQ(stats.at("requests"), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, BootModeEntryTest,
    ::testing::Values(
        EntryCase{"base hardware, addressing mode 0", {"--model", "1"}, 99, 3},
        // Probe 138 reads other than 0x5555: model from register 3, the value to register 2.
        EntryCase{"addressing mode 1", {"--model", "2", "--addressing-mode", "1"}, 99, 3},
        EntryCase{"second hardware on its first port", {"--model", "4", "--port-id", "0"}, 99, 4},
        EntryCase{"second hardware on its second port", {"--model", "4", "--port-id", "1"}, 98, 4},
        EntryCase{"second hardware on its second port, addressing mode 1",
                  {"--model", "4", "--port-id", "1", "--addressing-mode", "1"}, 98, 4}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BootModeValue, NinetyEightOnlyOnTheSecondHardwaresSecondPort) {
  EXPECT_EQ(BootModeEntry::BootModeValue(4, 1), 98);
  EXPECT_EQ(BootModeEntry::BootModeValue(4, 0), 99);
  for (int16_t model : {1, 2, 3}) EXPECT_EQ(BootModeEntry::BootModeValue(model, 1), 99);
}

struct FailureCase {
  const char* name;
  QStringList sim;              // empty: no simulator, COM1 names no device
  std::deque<int16_t> addresses;  // the main window's address before each request
  bool holdPort;                // another program holds the port
  const char* title;
  int16_t code;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BootModeEntryFailure : public FirmwareWindowTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BootModeEntryFailure, ShowsTheStepsTitleAndCode) {
  const FailureCase& c = GetParam();
  const LinkTurnaround::ProgramTurnaround turnaround(c.code == 10);  // the unanswered probe's row
  if (!c.sim.isEmpty()) ASSERT_TRUE(StartSim(c.sim));
  else qputenv("DRAVIX_COM1", "/nonexistent/ttyDRAVIX");
  Mbaxp other;  // another program on the same port
  if (c.holdPort) {
    other.SetComPort(1);
    other.SetBaudRate(8);
    ASSERT_TRUE(other.OpenPort());
  }
  FormUpgradeFirmware& w = OpenForm();
  host->addresses = c.addresses;
  w.CommandEnterBootMode->click();
  ASSERT_EQ(messages.size(), 1u);
  const Global::MessageRecord& m = messages[0];
  EXPECT_TRUE(m.Plain);  // the platform's message box, not the program's
  EXPECT_EQ(m.Buttons, 48);
  EXPECT_EQ(m.Title, c.title);
  EXPECT_EQ(m.Prompt, "Error " + QString::number(c.code) + ". " + MbaxpSupport::MbaxpErrorText(c.code));
  EXPECT_EQ(Status(), "Placing device in boot mode...");
  EXPECT_FALSE(w.Mbaxp2.PortOpen());
  if (sim) {
    EXPECT_EQ(sim->Stop().at("boot_mode"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BootModeEntryFailure,
    ::testing::Values(
        FailureCase{"no such port", {}, {}, false, "Error opening port", 47},
        FailureCase{"port held", {"--model", "1"}, {}, true, "Error opening port", 47},
        FailureCase{"probe not defined", {"--model", "1"}, {0}, false,
                    "Error setting up to read addressing mode", 22},
        FailureCase{"probe unanswered", {"--model", "1", "--fault-no-reply", "1"}, {}, false,
                    "Addressing mode slave response error", 10},
        FailureCase{"model not defined", {"--model", "1"}, {1, 0}, false,
                    "Error setting up to read model", 22},
        FailureCase{"model refused", {"--model", "1", "--fault-exception", "every:2"}, {}, false,
                    "Model slave response error", 4},
        FailureCase{"port id not defined", {"--model", "4"}, {1, 1, 0}, false,
                    "Error setting up to read Port ID", 22},
        FailureCase{"port id refused", {"--model", "4", "--fault-exception", "every:3"}, {},
                    false, "Port ID slave response error", 4},
        FailureCase{"write not defined", {"--model", "2"}, {1, 1, 0}, false,
                    "Error setting up to place DX in boot mode", 22},
        FailureCase{"write refused", {"--model", "2", "--fault-exception", "every:3",
                                      "--exception-code", "6"},
                    {}, false, "Re-initialize slave response error", 6}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The main link's settings are copied at every call: a change between two calls is followed.
TEST_F(FirmwareWindowTest, BootModeEntryTakesTheMainLinksSettingsAtEveryCall) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // the wrong baud rate's time-out
  ASSERT_TRUE(StartSim({"--model", "1"}));
  FormUpgradeFirmware& w = OpenForm();
  main->Mbaxp1()->SetBaudRate(5);  // 9600: the controller hears nothing it understands
  w.CommandEnterBootMode->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Title, "Addressing mode slave response error");
  main->Mbaxp1()->SetBaudRate(8);
  w.CommandEnterBootMode->click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Status(), "Device in boot mode...");
  EXPECT_EQ(w.Mbaxp2.BaudRate(), 8);
  EXPECT_EQ(sim->Stop().at("boot_mode"), 1);
}

}  // namespace
