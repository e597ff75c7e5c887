// Writes over the link: polling that leaves pending tags alone, the single write of an edit
// to the slave the model names, the save message, whole-table downloads on connecting and
// on opening a file, a failed download step, and going offline with a write in flight.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <thread>

#include "mainwindow/FormProgressBar.h"
#include "link/MbaxpSupport.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/LinkTurnaround.h"

namespace {
using namespace LinkTesting;

constexpr int16_t kSetpoint = 145;   // model 2: a plain writable parameter, 0..10000
constexpr int16_t kAout1Test = 142;  // model 2: writable, 0..10000
constexpr int16_t kAout2Test = 143;

// The tags a download of model writes, lowest first, as the model marks them.
std::vector<int16_t> DownloadedTags(int16_t model, int16_t firmwareVersion) {
  ClassDravix dx(TestPaths::PresetsFile());
  EXPECT_EQ(dx.InitParamsFromPresetsFile(model), 0);
  dx.SetFirmwareVersion(firmwareVersion);
  dx.SetAllWritePendingFlags();
  std::vector<int16_t> tags;
  for (int16_t t = 1; t < dx.ParamCount(); ++t)
    if (dx.ParamWritePending(t)) tags.push_back(t);
  return tags;
}

int PendingCount(ClassDravix& dx) {
  int n = 0;
  for (int16_t t = 0; t < dx.ParamCount(); ++t) n += dx.ParamWritePending(t) ? 1 : 0;
  return n;
}

class LinkWriteTest : public LinkTest {
 protected:
  // Online with model 2 read from the device, every block polled.
  void Online(const QStringList& simOptions = {"--model", "2"}) {
    ASSERT_TRUE(StartSim(simOptions));
    StartWindow();
    GoOnline("Read");
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  }

  // Model 2 loaded from its presets with a few changed values, then online with Write.
  void OnlineWithWrite(const QStringList& simOptions = {"--model", "2"}) {
    ASSERT_TRUE(StartSim(simOptions));
    StartWindow();
    ASSERT_EQ(DX().InitParamsFromPresetsFile(2), 0);
    DX().SetParamValue(kAout1Test, 777);
    DX().SetParamValue(kAout2Test, 555);
    DX().SetParamValue(ClassDravix::TagInitialize, 7);
    GoOnline("Write");
    ASSERT_TRUE(writeOffered);
  }

  size_t CountOutcomes(int16_t id) const {
    return size_t(std::count_if(outcomes.begin(), outcomes.end(),
                                [id](const Outcome& o) { return o.id == id; }));
  }
};

TEST_F(LinkWriteTest, APollLeavesAPendingTagAloneAndRefreshesItsNeighbours) {
  Online();
  // Tags 134 and 135 sit in one block and hold still in the device (1 and 4).
  StoreOnly(134, 9);
  DX().SetParamWritePending(134, true);
  StoreOnly(135, 2);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(134), 9);
  EXPECT_EQ(DX().ParamValue(135), 4);
  DX().SetParamWritePending(134, false);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(134), 1);
}

TEST_F(LinkWriteTest, EditsGoToTheDevicesOwnAddressAndAFailedWriteIsReported) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // the write to an absent slave times out
  ASSERT_TRUE(StartSim({"--model", "2", "--address", "5"}));
  StartWindow();
  window->ModbusAddress = 5;
  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  ASSERT_EQ(DX().ParamValue(134), 5);

  size_t from = outcomes.size();
  DX().SetParamValue(kSetpoint, 1234);
  EXPECT_TRUE(DX().ParamWritePending(kSetpoint)) << "pending from the send to the outcome";
  EXPECT_TRUE(DX().DXChangesNeedSaving());
  ASSERT_EQ(WaitOutcome(0, from), 0);
  EXPECT_FALSE(DX().ParamWritePending(kSetpoint));
  StoreOnly(kSetpoint, 1);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(kSetpoint), 1234) << "read back from the device";

  // The model names slave 9, which is not there: the write times out and is reported; the
  // polls to the link's address 5 go on and bring the device's value back.
  StoreOnly(134, 9);
  DX().SetParamWritePending(134, true);
  from = outcomes.size();
  const int32_t noResponses = window->NoResponseCount;
  // Read as the failure's handling leaves it: when its box opens, before a poll that the
  // box lets in can put the device's value back or count a time-out of its own.
  int32_t valueAfterFailure = -1, timeoutsCounted = -1, pollTimeouts = -1;
  onShown = [&](const Global::MessageRecord&) {
    valueAfterFailure = DX().ParamValue(kSetpoint);
    timeoutsCounted = window->NoResponseCount - noResponses;
    // Polls that timed out meanwhile (a loaded machine); the write's own outcome is not
    // among the outcomes yet.
    pollTimeouts = int32_t(std::count_if(outcomes.begin() + std::ptrdiff_t(from), outcomes.end(),
                                         [](const Outcome& o) { return o.code == 10; }));
  };
  DX().SetParamValue(kSetpoint, 4321);
  ASSERT_EQ(WaitOutcome(0, from), 10);
  EXPECT_FALSE(DX().ParamWritePending(kSetpoint));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt, "Error writing parameter 145");
  EXPECT_TRUE(messages[0].Plain);
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_EQ(valueAfterFailure, 4321) << "a failed write is not undone in the model";
  EXPECT_EQ(timeoutsCounted, pollTimeouts + 1) << "the write's time-out is counted once";
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(kSetpoint), 1234);
  const auto lastCompletion = std::find_if(outcomes.rbegin(), outcomes.rend(),
                                           [](const Outcome& o) { return o.code == 0; });
  ASSERT_NE(lastCompletion, outcomes.rend());
  EXPECT_EQ(lastCompletion->status, "Communication Status:  Online");
  DX().SetParamWritePending(134, false);
}

TEST_F(LinkWriteTest, AWriteOfTheSaveParameterShowsTheSavedMessageWhateverItsValue) {
  Online();
  window->Toolbar1_ButtonClick("Save DX");  // assigns 1
  ASSERT_TRUE(PumpUntil([&] { return messages.size() == 1; }));
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(1), 1);
  DX().SetParamValue(1, 0);
  ASSERT_TRUE(PumpUntil([&] { return messages.size() == 2; }));
  for (const auto& m : messages) {
    EXPECT_EQ(m.Prompt, "Parameters saved successfully!");
    EXPECT_TRUE(m.Plain);
    EXPECT_EQ(m.Buttons, 48);
    EXPECT_EQ(m.Title, Global::AppTitle());
  }
}

// The initialize parameter is downloaded raised by 100 only where the firmware takes it.
struct DownloadCase {
  int16_t firmwareVersion;
  int32_t deviceTag3After;
};

class DownloadTest : public LinkWriteTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadTest, WriteOnConnectDownloadsEveryTagThenPollsAgain) {
  const DownloadCase c = GetParam();
  ASSERT_TRUE(StartSim({"--model", "2"}));
  ASSERT_TRUE(WriteDeviceRegister(9, c.firmwareVersion));
  StartWindow();
  ASSERT_EQ(DX().InitParamsFromPresetsFile(2), 0);
  DX().SetParamValue(kAout1Test, 777);
  DX().SetParamValue(ClassDravix::TagInitialize, 7);
  // The label as each step's completion left it: naming the next tag to write.
  std::vector<QString> labels;
  QObject::connect(window->Mbaxp1(), &Mbaxp::RequestComplete, [&](int16_t id) {
    if (auto* p = qobject_cast<FormProgressBar*>(window->ProgressWindow()); p && id == 6)
      labels.push_back(p->Label1->text());
  });
  GoOnline("Write");

  ASSERT_TRUE(PumpUntil([&] { return window->ProgressWindow() != nullptr; }));
  auto* progress = qobject_cast<FormProgressBar*>(window->ProgressWindow());
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Progress");
  EXPECT_EQ(progress->ProgressBar1->maximum(), DX().ParamCount());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(DX().WriteAllPending());

  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(Prompts(), std::vector<QString>{"Parameters written successfully!"});
  EXPECT_TRUE(messages[0].Plain);
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_EQ(window->ProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(DX().WriteAllPending());
  EXPECT_EQ(PendingCount(DX()), 0);
  const std::vector<int16_t> tags = DownloadedTags(2, c.firmwareVersion);
  EXPECT_EQ(CountOutcomes(6), tags.size());
  std::vector<QString> expected;
  for (size_t i = 1; i < tags.size(); ++i) expected.push_back("Tag: " + QString::number(tags[i]));
  EXPECT_EQ(labels, expected) << "every downloadable tag, lowest first";

  ASSERT_TRUE(WaitRefresh()) << "polling restarted";
  EXPECT_EQ(DX().Scanlist().NumberOfReadScans(), 9);
  EXPECT_EQ(DX().ParamValue(kAout1Test), 777);
  EXPECT_EQ(DX().ParamValue(ClassDravix::TagInitialize), c.deviceTag3After);
}

INSTANTIATE_TEST_SUITE_P(FirmwareVersions, DownloadTest,
                         ::testing::Values(DownloadCase{120, 107}, DownloadCase{119, 0}),
                         [](const auto& info) {
                           return "Firmware" + std::to_string(info.param.firmwareVersion);
                         });

TEST_F(LinkWriteTest, OpeningAFileOnlineDownloadsIt) {
  Online();
  QTemporaryDir dir;
  const QString path = dir.filePath("set.dx");
  {
    ClassDravix file(TestPaths::PresetsFile());
    ASSERT_EQ(file.InitParamsFromPresetsFile(2), 0);
    file.SetParamValue(kSetpoint, 4321);
    ASSERT_EQ(file.SaveFile(path), 0);
  }
  ASSERT_EQ(DX().OpenFile(path), 0);
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(Prompts(), std::vector<QString>{"Parameters written successfully!"});
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(kSetpoint), 4321);
}

TEST_F(LinkWriteTest, AFailedDownloadStepAbortsTheRestAndPollingResumes) {
  // Every fifth request gets an exception reply. Before the download come the probe and the
  // identification, each once, or more often when the program is slow to stop their repeats
  // (a loaded machine): the step that fails is the download's first request whose number is
  // a multiple of five.
  int32_t exceptionsAtTheBox = -1;
  int startRequests = -1;  // the probe's and identification's runs before the download
  onShown = [&](const Global::MessageRecord&) {
    exceptionsAtTheBox = window->ExceptionResponseCount;
    startRequests = int(CountOutcomes(3) + CountOutcomes(4));
  };
  OnlineWithWrite({"--model", "2", "--fault-exception", "every:5"});
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_LT(startRequests, 5) << "an exception reply to the probe or the identification";
  const size_t failing = size_t(4 - startRequests);
  const int16_t failed = DownloadedTags(2, 120)[failing];
  EXPECT_EQ(messages[0].Prompt,
            "Error writing parameter " + QString::number(failed) + ". Write aborted!");
  EXPECT_FALSE(messages[0].Plain);
  EXPECT_EQ(messages[0].Title, Global::AppTitle());
  EXPECT_EQ(CountOutcomes(6), failing + 1) << "the tags after the failed one are not sent";
  EXPECT_EQ(exceptionsAtTheBox, 1);
  EXPECT_FALSE(DX().WriteAllPending());
  EXPECT_EQ(PendingCount(DX()), 0);
  EXPECT_EQ(window->ProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(WaitRefresh()) << "polling resumed";
}

TEST_F(LinkWriteTest, LateRepeatsOfTheProbeAndIdentificationStartTheDownloadOnce) {
  // The user-interface thread is held up after going online and after the probe's first
  // completion, so further runs of the probe and of the identification complete behind the
  // first one: only the first of each may move the link on.
  ASSERT_TRUE(StartSim({"--model", "2"}));
  StartWindow();
  ASSERT_EQ(DX().InitParamsFromPresetsFile(2), 0);
  DX().SetParamValue(ClassDravix::TagInitialize, 7);
  bool held = false;
  QObject::connect(window->Mbaxp1(), &Mbaxp::RequestComplete, [&](int16_t id) {
    if (id != 3 || held) return;
    held = true;
    std::this_thread::sleep_for(1200ms);
  });
  GoOnline("Write");
  std::this_thread::sleep_for(1200ms);

  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
  ASSERT_GE(CountOutcomes(3), 2u);
  ASSERT_GE(CountOutcomes(4), 2u);
  ASSERT_TRUE(WaitRefresh()) << "polling restarted";
  EXPECT_EQ(Prompts(), std::vector<QString>{"Parameters written successfully!"});
  EXPECT_EQ(CountOutcomes(6), DownloadedTags(2, 120).size());
  EXPECT_EQ(DX().ParamValue(ClassDravix::TagInitialize), 107) << "raised by 100 once";
  EXPECT_EQ(window->ProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LinkWriteTest, GoingOfflineWithASingleWriteInFlightLeavesNoTagPending) {
  Online();
  DX().SetParamValue(kSetpoint, 999);
  ASSERT_TRUE(DX().ParamWritePending(kSetpoint));
  window->GoOffline();
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(PendingCount(DX()), 0);

  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  StoreOnly(kSetpoint, 1);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_NE(DX().ParamValue(kSetpoint), 1) << "the tag is polled again";
}

TEST_F(LinkWriteTest, GoingOfflineLetsTheEditsWriteEndAndSendsNothingAfterIt) {
  // Every reply 300 ms late, so that every block is due again when the write ends.
  Online({"--model", "2", "--fault-slow", "1", "--slow-ms", "300"});
  DX().SetParamValue(kSetpoint, 999);
  window->GoOffline();
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  // Every request the controller saw had its outcome handled before the port closed: none
  // went out after the write.
  EXPECT_EQ(sim->Stats()["requests"], int64_t(outcomes.size()));
  ASSERT_FALSE(outcomes.empty());
  EXPECT_EQ(outcomes.back().id, ClassDravix::SingleWriteRequest);
  EXPECT_EQ(outcomes.back().code, 0);
  EXPECT_EQ(PendingCount(DX()), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadDeviceRegister(kSetpoint), 999);
}

TEST_F(LinkWriteTest, GoingOfflineDuringADownloadEndsIt) {
  OnlineWithWrite();
  ASSERT_TRUE(PumpUntil([&] { return CountOutcomes(6) >= 10; }));
  window->GoOffline();
  EXPECT_FALSE(DX().WriteAllPending());
  EXPECT_EQ(PendingCount(DX()), 0);
  EXPECT_EQ(window->ProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(window->mnuToolsOnline->isChecked());
  EXPECT_EQ(CommStatus(), "Communication Status: Offline");
  EXPECT_TRUE(messages.empty());

  GoOnline("Read");
  ASSERT_TRUE(WaitPolling());
  StoreOnly(kSetpoint, 1);
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(kSetpoint), 5000) << "polled again: the device's preset";
}

}  // namespace
