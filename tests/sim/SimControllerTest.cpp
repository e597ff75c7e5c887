// The simulated controller as the tool meets it: through the real Modbus master control on
// a pty. Its link parameters take effect after the reply, 95 to tag 3 brings the preset
// link settings back, frames at other line settings go unanswered, and 99 (98) to tag 3
// hands the line to the bootloader until it is told to run the application again, which
// then starts from its reset state.
#include "platform/Mbaxp.h"
#include "platform/PicBoot.h"
#include "tests/support/LinkTurnaround.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <vector>

namespace {
using namespace std::chrono_literals;

constexpr int16_t kProbe = 138;
constexpr int16_t kTimeout = 10;

struct Line {
  int16_t baud = 8;  // the control's codes: 38400
  int16_t parity = 0;
  int16_t stopBits = 1;  // two
  int16_t slave = 1;
};

// The simulator's presets: 38400, 8N2, slave 1, addressing mode 0.
const Line kPresetLine{};

// One control, reopened whenever the line settings change; every request runs once and is
// waited for through its outcome signal.
class Master {
 public:
  Master() {
    QObject::connect(&m, &Mbaxp::RequestComplete, [this](int16_t) { codes.push_back(0); });
    QObject::connect(&m, &Mbaxp::RequestError, [this](int16_t, int16_t c) { codes.push_back(c); });
  }
  bool Use(const Line& l) {
    m.ClosePort();
    line = l;
    m.SetComPort(1);
    m.SetBaudRate(l.baud);
    m.SetParity(l.parity);
    m.SetStopBits(l.stopBits);
    m.SetDataBits(1);
    return m.OpenPort();
  }
  int16_t Run() {
    const size_t before = codes.size();
    if (!m.ExecuteRequest(1)) return -1;
    Wait::PumpUntil([&] { return codes.size() > before; }, 20s);
    return codes.size() > before ? codes[before] : -1;
  }
  // The word read, or the failure's code as a negative number.
  int Read(int reg) {
    if (!m.DefineReadRequest(1, line.slave, reg, 1, 3000)) return -100;
    const int16_t code = Run();
    return code == 0 ? static_cast<uint16_t>(m.RegisterValue(1, 0)) : -code;
  }
  int16_t Write(int reg, int16_t value) {
    m.SetRegisterValue(1, 0, value);
    if (!m.DefineWriteRequest(1, line.slave, reg, 3000)) return -100;
    return Run();
  }

  Mbaxp m;
  Line line;
  std::vector<int16_t> codes;
};

struct LinkCase {
  const char* name;
  int model;
  QStringList options;
  int tag;
  int16_t value;
  Line after;
  int addressingMode;
};

class SimLinkSettings : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SimLinkSettings, TakeEffectAfterTheReplyAndResetWith95) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // old settings go unanswered
  const LinkCase& c = GetParam();
  SimProcess sim(QStringList{"--model", QString::number(c.model)} + c.options, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(kPresetLine));
  ASSERT_EQ(master.Read(kProbe), 0x5555);

  // The write itself is answered at the old settings.
  EXPECT_EQ(master.Write(c.tag, c.value), 0);
  if (c.addressingMode == 0) {
    EXPECT_EQ(master.Read(kProbe), -kTimeout) << "the old settings still answered";
  } else {
    EXPECT_NE(master.Read(kProbe), 0x5555);
  }

  ASSERT_TRUE(master.Use(c.after));
  const int mode = c.addressingMode;
  const int probe = master.Read(kProbe);
  EXPECT_GE(probe, 0) << "no answer at the new settings";
  EXPECT_EQ(probe == 0x5555, mode == 0);
  EXPECT_EQ(master.Read(4 - mode), c.model) << "model code at tag 4";

  // 95 to tag 3: the controller's preset link settings are back.
  EXPECT_EQ(master.Write(3 - mode, 95), 0);
  ASSERT_TRUE(master.Use(kPresetLine));
  EXPECT_EQ(master.Read(kProbe), 0x5555);
  EXPECT_EQ(master.Read(4), c.model);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SimLinkSettings,
    ::testing::Values(
        LinkCase{"Baud9600", 1, {}, 135, 2, {5, 0, 1, 1}, 0},
        LinkCase{"Baud2400", 2, {}, 135, 0, {3, 0, 1, 1}, 0},
        LinkCase{"Even8E1", 3, {}, 136, 2, {8, 2, 0, 1}, 0},
        LinkCase{"Odd8O1", 1, {}, 136, 3, {8, 1, 0, 1}, 0},
        LinkCase{"None8N1", 2, {}, 136, 0, {8, 0, 0, 1}, 0},
        LinkCase{"Address5", 3, {}, 134, 5, {8, 0, 1, 5}, 0},
        LinkCase{"AddressingMode1", 1, {}, 137, 1, {8, 0, 1, 1}, 1},
        LinkCase{"SecondPortBaud", 4, {"--port-id", "1"}, 140, 3, {7, 0, 1, 1}, 0},
        LinkCase{"SecondPortParity", 4, {"--port-id", "1"}, 141, 2, {8, 2, 0, 1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimController, AWriteForTheOtherPortLeavesThisLineAlone) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // old settings go unanswered
  SimProcess sim({"--model", "4", "--port-id", "0"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(kPresetLine));
  EXPECT_EQ(master.Write(140, 2), 0);
  EXPECT_EQ(master.Read(kProbe), 0x5555);
  EXPECT_EQ(master.Write(135, 2), 0);
  EXPECT_EQ(master.Read(kProbe), -kTimeout);
  EXPECT_GE(sim.Stats()["ignored_wrong_settings"], 1);
}

TEST(SimController, StartsWithTheLineSettingsOfItsOptions) {
  SimProcess sim({"--model", "2", "--address", "17", "--baud", "2", "--parity", "3",
                  "--addressing-mode", "1"},
                 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use({5, 1, 0, 17}));
  const int probe = master.Read(kProbe);
  EXPECT_GE(probe, 0);
  EXPECT_NE(probe, 0x5555);
  EXPECT_EQ(master.Read(3), 2);  // tag 4 in addressing mode 1
  EXPECT_EQ(master.Read(135), 3);  // tag 136: the parity/stop code
  EXPECT_EQ(master.Read(136), 1);  // tag 137: the addressing mode
}

TEST(SimController, OutputsFollowTheTestParameterTheirSourceNames) {
  SimProcess sim({"--model", "1"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(kPresetLine));
  // Analog output 1 (status 120) driven by its test parameter 142, digital output 2 (99)
  // by 141, as the checkout window routes them.
  EXPECT_EQ(master.Write(111, 142), 0);
  EXPECT_EQ(master.Write(142, 7500), 0);
  EXPECT_EQ(master.Write(91, 141), 0);
  EXPECT_EQ(master.Write(141, 1), 0);
  EXPECT_EQ(master.Read(120), 7500);
  EXPECT_EQ(master.Read(99), 1);
  EXPECT_EQ(master.Write(142, 2500), 0);
  EXPECT_EQ(master.Read(120), 2500);
}

TEST(SimController, SaveParameterReadsBackOne) {
  SimProcess sim({"--model", "3"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(kPresetLine));
  EXPECT_EQ(master.Write(1, 1), 0);
  EXPECT_EQ(master.Read(1), 1);
}

// Boot mode: the bootloader answers on the same line, Modbus goes unanswered; the run-mode
// marker and a reset bring the application back. It runs as the model of the firmware in its
// program memory (its own model when that holds none), at the link settings it had, and comes
// up from its reset state: the boot request it was sent no longer stands in tag 3, where a
// master going online would read it and a saved file would keep it.
struct BootCase {
  const char* name;
  int model;
  QStringList options;
  Line line;
  int16_t value;
  char firmware;  // n of the "DRAVIX F7040n" image written before the reset; 0: none
  int modelAfter;
};
void PrintTo(const BootCase& c, std::ostream* os) { *os << c.name; }

class SimBootMode : public ::testing::TestWithParam<BootCase> {};

TEST_P(SimBootMode, EntersOnTheBootValueAndRestartsFromItsResetState) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // old settings go unanswered
  const BootCase& c = GetParam();
  SimProcess sim(QStringList{"--model", QString::number(c.model), "--boot-version", "2.3"} +
                     c.options,
                 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(c.line));
  EXPECT_EQ(master.Write(3, c.value), 0);
  EXPECT_EQ(master.Read(kProbe), -kTimeout);
  master.m.ClosePort();
  EXPECT_EQ(sim.Stats()["boot_mode"], 1);

  using namespace PicBoot;
  const int32_t h = OpenPIC(sim.LinkPath().toLocal8Bit().constData(), 38400, 500);
  ASSERT_GT(h, 0);
  uint8_t version[8] = {0, 2};
  ASSERT_EQ(SendGetPacket(h, version, 2, sizeof version, 3), 4);
  EXPECT_EQ(version[2], 3);  // minor
  EXPECT_EQ(version[3], 2);  // major
  if (c.firmware != 0) {
    // Two write blocks at 0x800: the firmware's name block, the rest of it left erased.
    uint8_t write[5 + 16] = {2, 2, 0x00, 0x08, 0x00};
    const char name[] = {'D', 'R', 'A', 'V', 'I', 'X', ' ', 'F', '7', '0', '4', '0', c.firmware};
    std::fill(std::begin(write) + 5, std::end(write), uint8_t(0xFF));
    std::copy(std::begin(name), std::end(name), write + 5);
    EXPECT_GT(SendGetPacket(h, write, sizeof write, sizeof write, 3), 0);
  }
  uint8_t marker[8] = {5, 1, 0xFF, 0x03, 0x00, 0x00};  // EEPROM 0x3FF = 0: run the application
  EXPECT_GT(SendGetPacket(h, marker, 6, sizeof marker, 3), 0);
  uint8_t reset[8] = {0, 0};
  EXPECT_GT(SendGetPacket(h, reset, 2, sizeof reset, 3), 0);
  ClosePIC(h);

  ASSERT_TRUE(master.Use(c.line));
  EXPECT_EQ(master.Read(kProbe), 0x5555);
  EXPECT_EQ(master.Read(4), c.modelAfter);
  EXPECT_EQ(master.Read(3), 0) << "Presets.dx presets the initialize parameter to 0";
  const auto stats = sim.Stop();
  EXPECT_EQ(stats.at("boot_entries"), 1);
  EXPECT_EQ(stats.at("boot_mode"), 0);
  EXPECT_EQ(stats.at("model"), c.modelAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SimBootMode,
    ::testing::Values(
        BootCase{"Model1Erased", 1, {}, kPresetLine, 99, 0, 1},
        BootCase{"Model3Erased", 3, {}, kPresetLine, 99, 0, 3},
        BootCase{"Model2OwnFirmwareAt9600Address7", 2, {"--baud", "2", "--address", "7"},
                 {5, 0, 1, 7}, 99, '2', 2},
        BootCase{"Model3ToModel1Firmware", 3, {}, kPresetLine, 99, '1', 1},
        BootCase{"Model4SecondPort", 4, {"--port-id", "1"}, kPresetLine, 98, '5', 4},
        BootCase{"Model4FirstPort", 4, {}, kPresetLine, 99, '4', 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimController, OtherInitializeValuesStayInTheApplication) {
  SimProcess sim({"--model", "2"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(kPresetLine));
  for (int16_t v : {94, 98, 100}) {
    EXPECT_EQ(master.Write(3, v), 0);
    EXPECT_EQ(master.Read(3), v);
  }
  EXPECT_EQ(sim.Stop().at("boot_entries"), 0);
}

TEST(SimController, InputsMoveOverTime) {
  SimProcess sim({"--model", "1"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Master master;
  ASSERT_TRUE(master.Use(kPresetLine));
  const int first = master.Read(17);
  int later = first;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (later == first && std::chrono::steady_clock::now() < deadline) later = master.Read(17);
  EXPECT_NE(later, first);
  EXPECT_GE(later, 0);
}

// The command line: help names every option, bad input is refused with a message.
TEST(SimCommandLine, HelpAndRefusals) {
  QProcess help;
  help.start(TestPaths::SimulatorExe(), {"--help"});
  ASSERT_TRUE(help.waitForFinished(10000));
  const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
  for (const char* option : {"--model", "--link", "--presets", "--address", "--addressing-mode",
                             "--baud", "--parity", "--seed", "--pace", "--stats", "--fault-crc",
                             "--fault-no-reply", "--fault-exception", "--fault-slow",
                             "--fault-vanish", "--boot-start"}) {
    EXPECT_TRUE(text.contains(option)) << option;
  }

  struct Bad {
    QStringList args;
    int exitCode;
    const char* says;
  };
  const Bad bad[] = {
      {{"--model", "5", "--link", "/tmp/x"}, 2, "--model"},
      {{"--model", "1"}, 2, "--link"},
      {{"--link", "/tmp/x", "--fault-crc", "every:0"}, 2, "--fault-crc"},
      {{"--link", "/tmp/x", "--fault-crc", "2"}, 2, "--fault-crc"},
      {{"--link", "/tmp/x", "--frobnicate", "1"}, 2, "--frobnicate"},
      {{"--link", "/tmp/x", "--presets", "/nonexistent/Presets.dx"}, 1, "Presets.dx"},
  };
  for (const Bad& b : bad) {
    QProcess p;
    p.start(TestPaths::SimulatorExe(), b.args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), b.exitCode) << b.args.join(' ').toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(b.says))
        << b.args.join(' ').toStdString();
  }
}

}  // namespace
