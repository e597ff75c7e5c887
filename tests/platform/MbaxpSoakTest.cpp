// Thousands of requests through the Modbus master control against a simulator that injects
// every kind of fault at random: each outcome the master reports must match, kind by kind,
// what the simulator says it injected. A miscounted fault, a reply taken for the next
// request after a bad frame, or a run that never ends shows up as a difference.
#include "platform/Mbaxp.h"
#include "tests/support/LinkTurnaround.h"
#include "tests/support/SimProcess.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {
using namespace std::chrono_literals;

TEST(MbaxpSoak, OutcomeCountsEqualTheInjectedFaults) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // missing replies are injected
  SimProcess sim({"--model", "2", "--seed", "20261214",
                  "--fault-no-reply", "0.005", "--fault-crc", "0.02", "--fault-exception", "0.02",
                  "--exception-code", "4", "--fault-wrong-slave", "0.02",
                  "--fault-byte-count", "0.02", "--fault-slow", "0.03", "--slow-ms", "20"},
                 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();

  Mbaxp m;
  m.SetComPort(1);
  m.SetBaudRate(8);  // 38400, 8N2: the simulator's preset line
  m.SetParity(0);
  m.SetStopBits(1);
  m.SetDataBits(1);
  ASSERT_TRUE(m.OpenPort());

  std::map<int16_t, int64_t> byCode;  // 0 = completed
  int64_t outcomes = 0, writes = 0;
  QObject::connect(&m, &Mbaxp::RequestComplete, [&](int16_t) { ++byCode[0]; ++outcomes; });
  QObject::connect(&m, &Mbaxp::RequestError, [&](int16_t, int16_t code) {
    ++byCode[code];
    ++outcomes;
  });

  // Eight scan blocks always due, and a single write slipped in now and then.
  constexpr int kBlocks = 8;
  for (int16_t i = 0; i < kBlocks; ++i) {
    ASSERT_TRUE(m.DefineReadRequest(7 + i, 1, 1 + 32 * i, 32, 0));
    ASSERT_TRUE(m.StartRequest(7 + i));
  }
  constexpr int64_t kRuns = 3000;
  // The condition is checked each time the wait wakes, after the outcomes that woke it.
  bool writeRefused = false;
  Wait::PumpUntil(
      [&] {
        if (!m.RequestBusy(0) && outcomes / 40 > writes) {
          m.SetRegisterValue(0, 0, static_cast<int16_t>(writes));
          writeRefused = !m.DefineWriteRequest(0, 1, 150, 1000) || !m.ExecuteRequest(0);
          ++writes;
        }
        return outcomes >= kRuns || writeRefused;
      },
      240s);
  ASSERT_FALSE(writeRefused);
  for (int16_t i = 0; i < kBlocks; ++i) m.StopRequest(7 + i);
  // Whatever was on the wire still ends with its outcome; then the line is quiet.
  auto anyBusy = [&] {
    for (int16_t id = 0; id < 7 + kBlocks; ++id)
      if (m.RequestBusy(id)) return true;
    return false;
  };
  Wait::PumpUntil([&] { return !anyBusy(); });
  Wait::Pump(200ms);
  ASSERT_GE(outcomes, kRuns);
  m.ClosePort();

  const SimProcess::Counters s = sim.Stop();
  ASSERT_FALSE(s.empty()) << sim.Log().toStdString();
  EXPECT_EQ(s.at("ignored_noise"), 0);
  EXPECT_EQ(s.at("ignored_other_address"), 0);
  EXPECT_EQ(s.at("requests"), outcomes) << "every request the simulator saw reported once";
  EXPECT_EQ(byCode[10], s.at("injected_no_reply"));
  EXPECT_EQ(byCode[11], s.at("injected_crc"));
  EXPECT_EQ(byCode[4], s.at("injected_exception"));
  EXPECT_EQ(byCode[12], s.at("injected_wrong_slave"));
  EXPECT_EQ(byCode[13], s.at("injected_byte_count"));
  const int64_t faulted = s.at("injected_no_reply") + s.at("injected_crc") +
                          s.at("injected_exception") + s.at("injected_wrong_slave") +
                          s.at("injected_byte_count");
  EXPECT_EQ(byCode[0], s.at("requests") - faulted) << "slow replies within the time-out complete";
  int64_t known = 0;
  for (int16_t code : {0, 4, 10, 11, 12, 13}) known += byCode[code];
  EXPECT_EQ(known, outcomes) << "no other code was reported";
  // Every kind was really exercised.
  for (const char* k : {"injected_no_reply", "injected_crc", "injected_exception",
                        "injected_wrong_slave", "injected_byte_count", "injected_slow"}) {
    EXPECT_GT(s.at(k), 0) << k;
  }
}

}  // namespace
