// The Modbus master control against the controller simulator on a pty: the real libmodbus
// link, the real worker thread and the queued outcome signals.
#include "platform/Mbaxp.h"
#include "platform/SettingsStore.h"
#include "tests/support/LinkTurnaround.h"
#include "tests/support/SimProcess.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

constexpr int16_t kBaud38400 = 8;
constexpr int16_t kBaud9600 = 5;
constexpr int16_t kProbeRegister = 138;

struct Outcome {
  int16_t id;
  int16_t code;  // 0 for RequestComplete
  bool operator==(const Outcome&) const = default;
};

// Records every outcome the control delivers to this (the creating) thread.
class Recorder {
 public:
  explicit Recorder(Mbaxp& m) {
    QObject::connect(&m, &Mbaxp::RequestComplete, [this](int16_t id) { all.push_back({id, 0}); });
    QObject::connect(&m, &Mbaxp::RequestError,
                     [this](int16_t id, int16_t code) { all.push_back({id, code}); });
  }
  std::vector<Outcome> all;
};

using Wait::Pump;
using Wait::PumpUntil;
using Wait::SleepUntil;

// The master as the main window sets it up for the simulator's preset line (38400, 8N2).
void Configure(Mbaxp& m, int16_t port = 1, int16_t baud = kBaud38400) {
  m.SetComPort(port);
  m.SetBaudRate(baud);
  m.SetParity(0);
  m.SetStopBits(1);
  m.SetDataBits(1);
}

// One run of a request, waited for through its outcome signal.
Outcome RunOnce(Mbaxp& m, Recorder& r, int16_t id) {
  const size_t before = r.all.size();
  if (!m.ExecuteRequest(id)) return {id, static_cast<int16_t>(-m.LastError())};
  if (!PumpUntil([&] { return r.all.size() > before; })) return {id, -1};
  return r.all[before];
}

Outcome Read(Mbaxp& m, Recorder& r, int16_t id, int slave, int reg, int count) {
  if (!m.DefineReadRequest(id, slave, reg, count, 1000)) return {id, static_cast<int16_t>(-m.LastError())};
  return RunOnce(m, r, id);
}

Outcome Write(Mbaxp& m, Recorder& r, int16_t id, int slave, int reg, int16_t value) {
  m.SetRegisterValue(id, 0, value);  // set before the definition, as the program does
  if (!m.DefineWriteRequest(id, slave, reg, 1000)) return {id, static_cast<int16_t>(-m.LastError())};
  return RunOnce(m, r, id);
}

class MbaxpLink : public ::testing::Test {
 protected:
  void Start(const QStringList& options = {}, int16_t baud = kBaud38400) {
    sim = std::make_unique<SimProcess>(options, 1);
    ASSERT_TRUE(sim->Running()) << sim->Log().toStdString();
    Configure(mbaxp, 1, baud);
    ASSERT_TRUE(mbaxp.OpenPort()) << "error " << mbaxp.LastError();
  }
  std::unique_ptr<SimProcess> sim;
  Mbaxp mbaxp;
  Recorder rec{mbaxp};
};

TEST_F(MbaxpLink, ReadsTheControllerAndWritesRoundTrip) {
  Start({"--model", "2"});
  EXPECT_EQ(Read(mbaxp, rec, 3, 1, kProbeRegister, 1), (Outcome{3, 0}));
  EXPECT_EQ(static_cast<uint16_t>(mbaxp.RegisterValue(3, 0)), 0x5555);

  // Identification: 15 words from tag 4; the model in word 0, the parameter count in word 8.
  EXPECT_EQ(Read(mbaxp, rec, 4, 1, 4, 15), (Outcome{4, 0}));
  EXPECT_EQ(mbaxp.RegisterValue(4, 0), 2);
  EXPECT_EQ(mbaxp.RegisterValue(4, 8), 270);

  // A word set before the definition is the word written; a negative word travels as is.
  EXPECT_EQ(Write(mbaxp, rec, 0, 1, 150, -1234), (Outcome{0, 0}));
  EXPECT_EQ(Read(mbaxp, rec, 71, 1, 150, 1), (Outcome{71, 0}));
  EXPECT_EQ(mbaxp.RegisterValue(71, 0), -1234);

  // 1 written to the save parameter reads back 1.
  EXPECT_EQ(Write(mbaxp, rec, 0, 1, 1, 1), (Outcome{0, 0}));
  EXPECT_EQ(Read(mbaxp, rec, 7, 1, 1, 1), (Outcome{7, 0}));
  EXPECT_EQ(mbaxp.RegisterValue(7, 0), 1);
  EXPECT_FALSE(mbaxp.RequestBusy(0));
  EXPECT_EQ(mbaxp.RequestResult(0), 0);
}

TEST_F(MbaxpLink, ExceptionRepliesOfTheControllerArriveAsTheirCode) {
  Start({"--model", "1"});
  // Past the end of the image: illegal data address; more than one read can carry: refused
  // before it reaches the wire.
  EXPECT_EQ(Read(mbaxp, rec, 7, 1, 5000, 2), (Outcome{7, 2}));
  EXPECT_EQ(mbaxp.RequestResult(7), 2);
  EXPECT_EQ(Read(mbaxp, rec, 8, 1, 0, 126), (Outcome{8, -22}));
}

// Each injected fault gives its code once, and the link goes on answering afterwards.
struct FaultCase {
  const char* option;
  QStringList extra;
  bool write;
  int16_t code;
};

class MbaxpFault : public MbaxpLink, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MbaxpFault, GivesItsCodeAndTheLinkRecovers) {
  const FaultCase& c = GetParam();
  const LinkTurnaround::ProgramTurnaround turnaround(c.code == 10);  // the missing reply's row
  Start(QStringList{"--model", "3", c.option, "every:2"} + c.extra);
  std::vector<Outcome> got;
  for (int i = 0; i < 4; ++i) {
    got.push_back(c.write ? Write(mbaxp, rec, 6, 1, 150, static_cast<int16_t>(i))
                          : Read(mbaxp, rec, 9, 1, 10, 32));
  }
  const int16_t id = c.write ? 6 : 9;
  EXPECT_EQ(got, (std::vector<Outcome>{{id, 0}, {id, c.code}, {id, 0}, {id, c.code}}));
  EXPECT_EQ(mbaxp.RequestResult(id), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MbaxpFault,
    ::testing::Values(FaultCase{"--fault-no-reply", {}, false, 10},
                      FaultCase{"--fault-crc", {}, false, 11},
                      FaultCase{"--fault-crc", {}, true, 11},
                      FaultCase{"--fault-wrong-slave", {}, false, 12},
                      FaultCase{"--fault-wrong-slave", {}, true, 12},
                      FaultCase{"--fault-byte-count", {}, false, 13},
                      FaultCase{"--fault-exception", {"--exception-code", "6"}, false, 6},
                      FaultCase{"--fault-exception", {"--exception-code", "1"}, true, 1},
                      FaultCase{"--fault-slow", {"--slow-ms", "30"}, false, 0}),
    [](const auto& info) {
      // "--fault-no-reply" on a read: "NoReplyRead".
      std::string name;
      bool upper = true;
      for (const char* p = info.param.option + 8; *p; ++p) {
        if (*p == '-') {
          upper = true;
          continue;
        }
        name += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
      }
      return name + (info.param.write ? "Write" : "Read") + std::to_string(info.param.code);
    });

TEST_F(MbaxpLink, AReplyLaterThanTheTimeOutIsNotTakenForTheNextAnswer) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // a time-out is the subject
  // Every second request is answered 350 ms late, after the master gave up on it (its
  // time-out at 38400 baud is about 254 ms). The read that follows asks for another register
  // with the same count, so the late reply would fit it if the line were not drained.
  Start({"--model", "2", "--fault-slow", "every:2", "--slow-ms", "350"});
  for (int pair = 0; pair < 3; ++pair) {
    EXPECT_EQ(Read(mbaxp, rec, 7, 1, 4, 1), (Outcome{7, 0}));
    EXPECT_EQ(mbaxp.RegisterValue(7, 0), 2) << "the model code, not a late parameter count";
    EXPECT_EQ(Read(mbaxp, rec, 8, 1, 12, 1), (Outcome{8, 10}));
  }
  EXPECT_EQ(sim->Stop()["injected_slow"], 3);
}

TEST_F(MbaxpLink, AVanishedPortEndsEveryRunWithAnError) {
  Start({"--model", "1", "--fault-vanish", "every:2"});
  EXPECT_EQ(Read(mbaxp, rec, 7, 1, 0, 10), (Outcome{7, 0}));
  const Outcome lost = Read(mbaxp, rec, 7, 1, 0, 10);
  EXPECT_EQ(lost.id, 7);
  EXPECT_TRUE(lost.code == 15 || lost.code == 10) << lost.code;
  // The port stays open as far as the program knows; every further run ends with an error.
  const Outcome after = Read(mbaxp, rec, 7, 1, 0, 10);
  EXPECT_TRUE(after.code == 14 || after.code == 15) << after.code;
  EXPECT_TRUE(mbaxp.PortOpen());
  EXPECT_EQ(sim->Stop()["injected_vanish"], 1);
  mbaxp.ClosePort();
  EXPECT_FALSE(mbaxp.PortOpen());
}

TEST_F(MbaxpLink, ClosingDropsOutcomesNotYetDelivered) {
  Start({"--model", "2"});
  ASSERT_TRUE(mbaxp.DefineReadRequest(7, 1, 0, 32, 0));
  ASSERT_TRUE(mbaxp.DefineReadRequest(8, 1, 32, 32, 0));
  ASSERT_TRUE(mbaxp.StartRequest(7));
  ASSERT_TRUE(mbaxp.StartRequest(8));
  // No event loop: outcomes pile up in the queue while the reads repeat.
  ASSERT_TRUE(SleepUntil([&] { return sim->Stats()["answered"] >= 10; }, 20s, 5ms));
  mbaxp.ClosePort();
  EXPECT_FALSE(mbaxp.RequestBusy(7));
  EXPECT_FALSE(mbaxp.RequestBusy(8));
  const int64_t answered = sim->Stats()["answered"];
  Pump(300ms);
  EXPECT_TRUE(rec.all.empty()) << rec.all.size() << " outcomes arrived after ClosePort";
  EXPECT_EQ(sim->Stats()["answered"], answered) << "requests ran after ClosePort";

  // Reopened, the same port works again and only new runs report.
  ASSERT_TRUE(mbaxp.OpenPort());
  EXPECT_EQ(Read(mbaxp, rec, 3, 1, kProbeRegister, 1), (Outcome{3, 0}));
  EXPECT_EQ(rec.all.size(), 1u);
}

TEST_F(MbaxpLink, ClosingWhileARunWaitsForItsReplyEndsThatRunSilently) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // a time-out is the subject
  Start({"--model", "2", "--fault-no-reply", "every:1"});
  ASSERT_TRUE(mbaxp.DefineReadRequest(7, 1, 0, 32, 0));
  ASSERT_TRUE(mbaxp.StartRequest(7));
  ASSERT_TRUE(SleepUntil([&] { return mbaxp.RequestBusy(7); }));
  mbaxp.ClosePort();
  EXPECT_FALSE(mbaxp.RequestBusy(7));
  Pump(100ms);
  EXPECT_TRUE(rec.all.empty()) << rec.all.size() << " outcomes arrived after ClosePort";
  EXPECT_EQ(sim->Stop()["injected_no_reply"], 1);
}

TEST_F(MbaxpLink, RepeatedReadsRunUntilStoppedAndStopOfAnIdleIdDoesNothing) {
  Start({"--model", "1"});
  mbaxp.StopRequest(40);  // never defined, never started
  ASSERT_TRUE(mbaxp.DefineReadRequest(7, 1, 0, 32, 20));
  ASSERT_TRUE(mbaxp.StartRequest(7));
  ASSERT_TRUE(PumpUntil([&] { return rec.all.size() >= 5; }));
  mbaxp.StopRequest(7);
  // A read already on the wire still reports; nothing starts after it.
  ASSERT_TRUE(PumpUntil([&] { return !mbaxp.RequestBusy(7); }));
  Pump(50ms);
  const size_t stopped = rec.all.size();
  Pump(200ms);
  EXPECT_EQ(rec.all.size(), stopped);
  for (const Outcome& o : rec.all) EXPECT_EQ(o, (Outcome{7, 0}));
}

TEST_F(MbaxpLink, ARunOnceRequestGoesNextAfterTheTransactionOnTheWire) {
  // Paced at 9600 baud a read of 32 registers takes about 96 ms, so no more than one
  // further read can end between the last delivery and the call below.
  Start({"--model", "2", "--pace", "--baud", "2"}, kBaud9600);
  for (int16_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(mbaxp.DefineReadRequest(7 + i, 1, 1 + 32 * i, 32, 0));
    ASSERT_TRUE(mbaxp.StartRequest(7 + i));
  }
  ASSERT_TRUE(PumpUntil([&] { return rec.all.size() >= 3; }));
  mbaxp.SetRegisterValue(0, 0, 7);
  ASSERT_TRUE(mbaxp.DefineWriteRequest(0, 1, 150, 1000));
  QCoreApplication::processEvents();
  const size_t before = rec.all.size();
  ASSERT_TRUE(mbaxp.ExecuteRequest(0));
  EXPECT_TRUE(mbaxp.RequestBusy(0));
  ASSERT_TRUE(PumpUntil([&] {
    for (size_t i = before; i < rec.all.size(); ++i)
      if (rec.all[i].id == 0) return true;
    return false;
  }));
  size_t at = before;
  while (rec.all[at].id != 0) ++at;
  // Six reads are always due; the write still waits for at most the read on the wire (and
  // one that may have ended between the last delivery and the call).
  EXPECT_LE(at - before, 2u);
  EXPECT_EQ(rec.all[at], (Outcome{0, 0}));
}

TEST_F(MbaxpLink, BusyTurnsFalseWhenTheOutcomeIsKnownWithoutAnEventLoop) {
  // Replies come 60 ms late (within the time-out), so a run is still pending when the
  // second ExecuteRequest below is made.
  Start({"--model", "4", "--fault-slow", "every:1", "--slow-ms", "60"});
  ASSERT_TRUE(mbaxp.DefineReadRequest(1, 1, 4, 1, 3000));
  ASSERT_TRUE(mbaxp.ExecuteRequest(1));
  // The boot-mode entry polls like this, without pumping messages.
  ASSERT_TRUE(SleepUntil([&] { return !mbaxp.RequestBusy(1); }));
  EXPECT_EQ(mbaxp.RequestResult(1), 0);
  EXPECT_EQ(mbaxp.RegisterValue(1, 0), 4);
  // Executing again while a run is pending is refused; once ended, it may be redefined.
  ASSERT_TRUE(mbaxp.ExecuteRequest(1));
  EXPECT_FALSE(mbaxp.ExecuteRequest(1));
  EXPECT_EQ(mbaxp.LastError(), 21);
  EXPECT_FALSE(mbaxp.DefineWriteRequest(1, 1, 2, 3000));
  ASSERT_TRUE(SleepUntil([&] { return !mbaxp.RequestBusy(1); }));
  EXPECT_TRUE(mbaxp.DefineWriteRequest(1, 1, 2, 3000));
}

// OpenPort and request calls refused with the code the program shows.
TEST(MbaxpOpen, RefusalsCarryTheirCodes) {
  SimProcess sim({"--model", "1"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  struct Case {
    int16_t port, baud, parity, stopBits, dataBits;
    int16_t code;
  };
  setenv("DRAVIX_COM9", "/nonexistent/ttyDRAVIX", 1);
  const Case cases[] = {
      {1, 6, 0, 1, 1, 42},   // 14400: no such serial speed
      {1, 9, 0, 1, 1, 42},   // 56000
      {1, 12, 0, 1, 1, 42},  // beyond the table
      {1, -1, 0, 1, 1, 42},
      {1, kBaud38400, 3, 1, 1, 43},
      {1, kBaud38400, 0, 2, 1, 44},
      {1, kBaud38400, 0, 1, 2, 45},
      {9, kBaud38400, 0, 1, 1, 47},  // the device does not exist
  };
  for (const Case& c : cases) {
    Mbaxp m;
    m.SetComPort(c.port);
    m.SetBaudRate(c.baud);
    m.SetParity(c.parity);
    m.SetStopBits(c.stopBits);
    m.SetDataBits(c.dataBits);
    EXPECT_FALSE(m.OpenPort()) << "baud code " << c.baud;
    EXPECT_EQ(m.LastError(), c.code) << "baud code " << c.baud;
    EXPECT_FALSE(m.PortOpen());
  }
  unsetenv("DRAVIX_COM9");

  Mbaxp first, second;
  Configure(first);
  Configure(second);
  ASSERT_TRUE(first.OpenPort());
  EXPECT_FALSE(first.OpenPort());
  EXPECT_EQ(first.LastError(), 48);
  EXPECT_TRUE(first.PortOpen());
  // A port another control holds cannot be opened.
  EXPECT_FALSE(second.OpenPort());
  EXPECT_EQ(second.LastError(), 47);
  first.ClosePort();
  EXPECT_TRUE(second.OpenPort());
}

TEST(MbaxpOpen, RequestsNeedADefinitionAnOpenPortAndIdsInRange) {
  Mbaxp m;
  EXPECT_FALSE(m.ExecuteRequest(3));
  EXPECT_EQ(m.LastError(), 20);  // no port
  EXPECT_FALSE(m.DefineReadRequest(256, 1, 0, 1, 100));
  EXPECT_EQ(m.LastError(), 22);
  EXPECT_FALSE(m.DefineReadRequest(7, 1, -1, 1, 100));  // tag 0 in addressing mode 1
  EXPECT_EQ(m.LastError(), 22);
  EXPECT_FALSE(m.DefineWriteRequest(6, 0, 10, 100));
  EXPECT_EQ(m.LastError(), 22);
  EXPECT_TRUE(m.DefineReadRequest(255, 1, 0, 125, 100));
  EXPECT_FALSE(m.RequestBusy(255));
  EXPECT_EQ(m.RegisterValue(256, 0), 0);
  EXPECT_EQ(m.RegisterValue(3, 125), 0);
}

TEST(MbaxpPorts, DevicePathComesFromEnvironmentThenSettingsThenTheSerialDefault) {
  unsetenv("DRAVIX_COM3");
  unsetenv("DRAVIX_COM4");
  EXPECT_EQ(Mbaxp::DevicePathForPort(3), QStringLiteral("/dev/ttyS2"));
  EXPECT_EQ(Mbaxp::DevicePathForPort(4), QStringLiteral("/dev/ttyS3"));
  SettingsStore::SaveSetting("DravixRevB", "Ports", "COM3", "/dev/ttyUSB0");
  EXPECT_EQ(Mbaxp::DevicePathForPort(3), QStringLiteral("/dev/ttyUSB0"));
  setenv("DRAVIX_COM3", "/tmp/ttyDRAVIX", 1);
  EXPECT_EQ(Mbaxp::DevicePathForPort(3), QStringLiteral("/tmp/ttyDRAVIX"));
  unsetenv("DRAVIX_COM3");
  SettingsStore::DeleteSection("DravixRevB", "Ports");
}

TEST(MbaxpAbout, NamesTheControlAndTheLibmodbusVersion) {
  QString shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  poll.start(10);
  Mbaxp m;
  m.AboutBox();
  EXPECT_TRUE(shown.contains("Mbaxp")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("libmodbus %1.%2.%3")
                                 .arg(libmodbus_version_major)
                                 .arg(libmodbus_version_minor)
                                 .arg(libmodbus_version_micro)))
      << shown.toStdString();
}

}  // namespace
