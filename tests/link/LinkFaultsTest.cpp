// Bad replies and a vanishing device while polling: each failure is counted by its kind,
// shown in the status panel, and polling goes on; going offline and online again works
// afterwards. Over a long run the counters equal what the simulator injected.
#include "link/MbaxpSupport.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/LinkTurnaround.h"

namespace {
using namespace LinkTesting;

struct FaultCase {
  const char* name;
  const char* option;
  int16_t code;  // the failure code the link reports
  int32_t MDIFormMain::*counter;  // null: a failure no counter counts
};

class LinkFaultTest : public LinkTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  int CountCode(int16_t code) const {
    return int(std::count_if(outcomes.begin(), outcomes.end(),
                             [code](const Outcome& o) { return o.code == code; }));
  }
};

TEST_P(LinkFaultTest, EachFailureIsCountedAndShownAndPollingGoesOn) {
  const FaultCase c = GetParam();
  // Missing replies are the subject of one row: it keeps the program's own time-out.
  const LinkTurnaround::ProgramTurnaround turnaround(c.code == 10);
  ASSERT_TRUE(StartSim({"--model", "2", c.option, "every:7"}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  ASSERT_TRUE(PumpUntil([&] { return CountCode(c.code) >= 3; }));
  ASSERT_TRUE(WaitRefresh()) << "polling goes on through failures";

  const QString failureText = "Communication Status: " + MbaxpSupport::MbaxpErrorText(c.code);
  for (const Outcome& o : outcomes) {
    if (o.code == c.code) {
      EXPECT_EQ(o.status, failureText);
    } else {
      EXPECT_EQ(o.code, 0) << "only the injected failure occurs";
      EXPECT_EQ(o.status, "Communication Status:  Online") << "the next completion restores it";
    }
  }
  const int32_t counted[] = {window->ExceptionResponseCount, window->NoResponseCount,
                             window->CrcErrorCount};
  const int32_t failures = counted[0] + counted[1] + counted[2];
  if (c.counter) {
    EXPECT_EQ((*window).*c.counter, CountCode(c.code));
    EXPECT_EQ(failures, CountCode(c.code));
  } else {
    EXPECT_EQ(failures, 0);
  }
  EXPECT_EQ(window->ValidResponseCount, CountCode(0));

  window->GoOffline();
  EXPECT_EQ(CommStatus(), "Communication Status: Offline");
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling()) << "online again after the failures";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkFaultTest,
    ::testing::Values(FaultCase{"Crc", "--fault-crc", 11, &MDIFormMain::CrcErrorCount},
                      FaultCase{"NoReply", "--fault-no-reply", 10, &MDIFormMain::NoResponseCount},
                      FaultCase{"Exception", "--fault-exception", 4,
                                &MDIFormMain::ExceptionResponseCount},
                      FaultCase{"OtherSlave", "--fault-wrong-slave", 12, nullptr},
                      FaultCase{"Garbled", "--fault-byte-count", 13, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ADeviceThatDisappearsIsReportedAndTheLinkRecovers) {
  ASSERT_TRUE(StartSim({"--model", "2", "--fault-vanish", "every:30"}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  ASSERT_TRUE(PumpUntil([&] { return !sim->Running(); }));
  const size_t gone = outcomes.size();
  ASSERT_TRUE(PumpUntil([&] { return outcomes.size() >= gone + 5; })) << "requests go on";
  for (size_t i = gone; i < outcomes.size(); ++i) {
    EXPECT_NE(outcomes[i].code, 0);
    EXPECT_EQ(outcomes[i].status,
              "Communication Status: " + MbaxpSupport::MbaxpErrorText(outcomes[i].code));
  }
  EXPECT_TRUE(window->mnuToolsOnline->isChecked()) << "the user ends a dead link";
  window->GoOffline();
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());

  sim.reset();
  ASSERT_TRUE(StartSim({"--model", "2"}));
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  EXPECT_EQ(CommStatus(), "Communication Status:  Online");
}

// Some thousands of requests with every kind of bad reply mixed in at random: the four
// counters match the simulator's own count of what it injected, exactly.
TEST_F(LinkTest, TheCountersEqualWhatTheDeviceInjected) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // missing replies are injected
  ASSERT_TRUE(StartSim({"--model", "2", "--seed", "11", "--fault-crc", "0.03",
                        "--fault-no-reply", "0.02", "--fault-exception", "0.03",
                        "--fault-wrong-slave", "0.01", "--fault-byte-count", "0.01"}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  ASSERT_TRUE(PumpUntil([&] { return outcomes.size() >= 2000; }, 240s));

  // Quiet the link so that every request the device saw has had its outcome handled.
  Mbaxp* m = window->Mbaxp1();
  for (int16_t i = 0; i < DX().Scanlist().NumberOfReadScans(); ++i) m->StopRequest(int16_t(7 + i));
  ASSERT_TRUE(PumpUntil([&] {
    for (int16_t i = 0; i < DX().Scanlist().NumberOfReadScans(); ++i)
      if (m->RequestBusy(int16_t(7 + i))) return false;
    return true;
  }));
  Pump(300ms);
  auto stats = sim->Stats();
  ASSERT_FALSE(stats.empty());

  EXPECT_EQ(int64_t(outcomes.size()), stats["requests"]);
  EXPECT_EQ(window->NoResponseCount, stats["injected_no_reply"]);
  EXPECT_EQ(window->CrcErrorCount, stats["injected_crc"]);
  EXPECT_EQ(window->ExceptionResponseCount, stats["injected_exception"]);
  EXPECT_EQ(window->ValidResponseCount,
            stats["answered"] - stats["injected_exception"] - stats["injected_crc"] -
                stats["injected_wrong_slave"] - stats["injected_byte_count"]);
  for (const char* kind : {"injected_no_reply", "injected_crc", "injected_exception",
                           "injected_wrong_slave", "injected_byte_count"})
    EXPECT_GT(stats[kind], 0) << kind;
}

}  // namespace
