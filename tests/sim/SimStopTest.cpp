// Stopping the simulator fixture fails the running test when the simulator hit a fault of its
// own: killed by a signal, exited with an error, or left a sanitizer report in its log. The
// failure carries the log text that shows it, and comes once, however often the fixture stops.
#include "tests/support/SimProcess.h"

#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct StopCase {
  const char* name;
  QStringList options;
  int signal;           // sent to the running simulator, 0 for none
  const char* logged;   // appended to its log while it runs, nullptr for nothing
  std::vector<std::string> says;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// The failures the fixture adds while it stops the simulator, caught instead of failing
// this test.
std::vector<::testing::TestPartResult> FailuresOfStop(SimProcess& sim) {
  ::testing::TestPartResultArray caught;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &caught);
    sim.Stop();
    sim.Stop();
  }
  std::vector<::testing::TestPartResult> failures;
  for (int i = 0; i < caught.size(); ++i) failures.push_back(caught.GetTestPartResult(i));
  return failures;
}

class SimStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(SimStop, FailsTheTestOnceWithWhatTheSimulatorShowed) {
  const StopCase& c = GetParam();
  SimProcess sim(c.options, 0);
  if (c.signal != 0 || c.logged != nullptr) {
    ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
    // A snapshot comes from the serving loop, so the simulator's own first line is written
    // by now and what is appended below stays after it.
    ASSERT_FALSE(sim.Stats().empty());
  }
  if (c.logged != nullptr) {
    QFile log(sim.LogPath());
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write(c.logged);
  }
  if (c.signal != 0) kill(sim.Pid(), c.signal);

  const std::vector<::testing::TestPartResult> failures = FailuresOfStop(sim);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].nonfatally_failed());
  const std::string message = failures[0].message();
  for (const std::string& text : c.says) {
    EXPECT_NE(message.find(text), std::string::npos) << text << "\nin:\n" << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimStop,
    ::testing::Values(
        StopCase{"Killed", {"--model", "1"}, SIGKILL, nullptr,
                 {"killed by signal 9", "dravix-sim: model 1"}},
        StopCase{"ExitStatus", {"--presets", "/nonexistent/Presets.dx"}, 0, nullptr,
                 {"exited with status 1", "/nonexistent/Presets.dx"}},
        StopCase{"AddressSanitizer", {"--model", "1"}, 0,
                 "=================================================================\n"
                 "==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000014\n"
                 "WRITE of size 4 at 0x602000000014 thread T0\n"
                 "    #0 0x55d0c0 in Simulator::Serve() sim/main.cpp:120\n",
                 {"dravix-sim reported", "heap-buffer-overflow", "#0 0x55d0c0 in Simulator::Serve()"}},
        StopCase{"LeakSanitizer", {"--model", "1"}, 0,
                 "==4242==ERROR: LeakSanitizer: detected memory leaks\n"
                 "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n",
                 {"detected memory leaks", "Direct leak of 16 byte(s)"}},
        StopCase{"UndefinedBehavior", {"--model", "1"}, 0,
                 "sim/main.cpp:120:7: runtime error: signed integer overflow: 2147483647 + 1 "
                 "cannot be represented in type 'int'\n",
                 {"dravix-sim reported", "signed integer overflow"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
