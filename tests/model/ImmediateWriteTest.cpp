// The immediate write of an assigned value, through the real Modbus master control to the
// controller simulator on a pty.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <optional>

#include "ModelFixture.h"
#include "platform/Mbaxp.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Wait.h"

using namespace ModelFixture;
using namespace std::chrono_literals;

namespace {

constexpr int16_t kReadBack = 1;

class ImmediateWriteTest : public ::testing::Test {
 public:
  // Starts a model-1 simulator with the given options and a model over the built presets,
  // the port open at the simulator's preset line (38400, 8N2).
  void Start(const QStringList& options = {}, int16_t addressingMode = 0) {
    ASSERT_TRUE(QFile::exists(TestPaths::PresetsFile()) && QFile::exists(TestPaths::SimulatorExe()))
        << "build Presets.dx and dravix-sim first";
    sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--model"), QStringLiteral("1")} + options, 1);
    ASSERT_TRUE(sim->Running()) << sim->Log().toStdString();
    master.SetComPort(1);
    master.SetBaudRate(8);
    master.SetParity(0);
    master.SetStopBits(1);
    master.SetDataBits(1);
    ASSERT_TRUE(master.OpenPort()) << master.LastError();
    // What the main window does with request 0's outcome: clear the tag's pending mark.
    QObject::connect(&master, &Mbaxp::RequestComplete, [this](int16_t id) {
      outcomes.push_back({id, 0});
      if (id == ClassDravix::SingleWriteRequest) dx->SetParamWritePending(int16_t(master.Tag().toInt()), false);
    });
    QObject::connect(&master, &Mbaxp::RequestError, [this](int16_t id, int16_t code) {
      outcomes.push_back({id, code});
      if (id == ClassDravix::SingleWriteRequest) dx->SetParamWritePending(int16_t(master.Tag().toInt()), false);
    });
    host.mbaxp = &master;
    dx = std::make_unique<ClassDravix>(TestPaths::PresetsFile(), &host);
    ASSERT_EQ(dx->InitParamsFromPresetsFile(1), 0);
    dx->SetAddressingMode(addressingMode);
  }

  void TearDown() override { master.ClosePort(); }

  // Pumps until request 0 has finished every write it was given.
  void WaitWritesDone() {
    Wait::PumpUntil([this] { return !master.RequestBusy(0) && dx->NextWritePending() == -1; }, 20s);
  }

  // The device's word at a register, read with a second request; -1 on failure.
  int ReadRegister(int16_t slave, int32_t reg) {
    WaitWritesDone();
    const size_t before = outcomes.size();
    if (!master.DefineReadRequest(kReadBack, slave, reg, 1, 3000) || !master.ExecuteRequest(kReadBack)) return -1;
    std::optional<int16_t> code;
    Wait::PumpUntil(
        [&] {
          for (size_t i = before; i < outcomes.size() && !code; ++i)
            if (outcomes[i].first == kReadBack) code = outcomes[i].second;
          return code.has_value();
        },
        20s);
    return code == 0 ? uint16_t(master.RegisterValue(kReadBack, 0)) : -1;
  }

  std::vector<int16_t> WriteCodes() const {
    std::vector<int16_t> codes;
    for (const auto& o : outcomes)
      if (o.first == 0) codes.push_back(o.second);
    return codes;
  }

  std::unique_ptr<SimProcess> sim;
  Mbaxp master;
  RecordingHost host;
  MessageRecorder recorder;
  std::unique_ptr<ClassDravix> dx;
  std::vector<std::pair<int16_t, int16_t>> outcomes;
};

TEST_F(ImmediateWriteTest, AnAssignmentIsWrittenAtOnceAndMarkedPendingUntilDone) {
  Start();
  dx->SetParamValue(25, 321);
  EXPECT_EQ(dx->ParamValue(25), 321) << "stored before the completion arrives";
  EXPECT_TRUE(dx->ParamWritePending(25));
  EXPECT_TRUE(dx->FileChangesNeedSaving());
  EXPECT_TRUE(dx->DXChangesNeedSaving());
  EXPECT_EQ(master.Tag(), QStringLiteral("25"));
  dx->ParamUpdate(25, 5);
  EXPECT_EQ(dx->ParamValue(25), 321) << "polls of a pending tag are dropped";
  EXPECT_EQ(ReadRegister(1, 25), 321);
  EXPECT_FALSE(dx->ParamWritePending(25));
  EXPECT_EQ(WriteCodes(), std::vector<int16_t>{0});
  EXPECT_TRUE(recorder.messages.empty());

  // Nothing is sent for the value the tag holds, nor while a download runs.
  dx->SetParamValue(25, 321);
  dx->SetWriteAllPending(true);
  dx->SetParamValue(26, 77);
  EXPECT_FALSE(dx->ParamWritePending(26));
  EXPECT_EQ(dx->ParamValue(26), 77);
  EXPECT_EQ(ReadRegister(1, 26), 5) << "the device keeps its preset";
  EXPECT_EQ(WriteCodes().size(), 1u);
}

TEST_F(ImmediateWriteTest, ValuesBecomeRegisterWords) {
  Start();
  const struct {
    int32_t value;
    int word;
  } cases[] = {{65535, 0xFFFF}, {-1, 0xFFFF}, {32768, 0x8000}, {-10000, 0xD8F0}, {1234, 1234}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    dx->SetParamValue(27, 0);
    dx->SetParamValue(27, c.value);
    EXPECT_EQ(ReadRegister(1, 27), c.word);
  }
}

TEST_F(ImmediateWriteTest, TheRegisterIsTheTagMinusTheAddressingMode) {
  Start({QStringLiteral("--addressing-mode"), QStringLiteral("1")}, 1);
  dx->SetParamValue(25, 444);
  EXPECT_EQ(ReadRegister(1, 24), 444) << "tag 25 sits at register 24";
  EXPECT_EQ(ReadRegister(1, 25), 5) << "tag 26 keeps its preset";
  EXPECT_EQ(WriteCodes(), std::vector<int16_t>{0});
}

TEST_F(ImmediateWriteTest, TheSlaveIsTheModelsNodeAddress) {
  Start({QStringLiteral("--address"), QStringLiteral("5")});
  dx->ParamUpdate(ClassDravix::TagNodeAddress, 5);  // as polled; the link's own address is 1
  dx->SetParamValue(25, 99);
  EXPECT_EQ(ReadRegister(5, 25), 99);
  EXPECT_EQ(WriteCodes(), std::vector<int16_t>{0});
}

// A second assignment made by a handler while the first waits for request 0 sends first;
// the waiting one then waits again and never defines request 0 while it runs.
TEST_F(ImmediateWriteTest, NestedAssignmentsWaitTheirTurn) {
  Start();
  struct Case {
    const char* what;
    bool busyFirst;  // request 0 is busy with an earlier write when the outer one starts
  } cases[] = {{"nested inside the wait loop", true}, {"nested in the last pump", false}};
  int32_t base = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outcomes.clear();
    if (c.busyFirst) dx->SetParamValue(25, base);
    QTimer::singleShot(0, [this, base]() { dx->SetParamValue(26, base + 1); });
    dx->SetParamValue(27, base + 2);
    WaitWritesDone();
    EXPECT_EQ(dx->NextWritePending(), -1) << "every outcome cleared its own tag";
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().Prompt.toStdString();
    for (int16_t code : WriteCodes()) EXPECT_EQ(code, 0);
    if (c.busyFirst) {
      EXPECT_EQ(ReadRegister(1, 25), base);
    }
    EXPECT_EQ(ReadRegister(1, 26), base + 1);
    EXPECT_EQ(ReadRegister(1, 27), base + 2);
    base += 10;
  }
}

// The previous write has finished and its outcome waits in the queue behind an event whose
// handler assigns a value: that outcome is handled, with the master's Tag still naming its
// own tag, before request 0 is defined for the new write.
TEST_F(ImmediateWriteTest, AnOutcomeQueuedBehindTheAssigningHandlerIsHandledFirst) {
  Start();
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    outcomes.clear();
    dx->SetParamValue(25, 200 + round);
    QTimer::singleShot(0, [this, round]() { dx->SetParamValue(26, 300 + round); });
    // No pumping: the outcome stays queued.
    Wait::SleepUntil([this] { return !master.RequestBusy(0); }, 20s);
    ASSERT_FALSE(master.RequestBusy(0));
    QCoreApplication::processEvents();
    WaitWritesDone();
    EXPECT_EQ(dx->NextWritePending(), -1) << "every outcome cleared its own tag";
    EXPECT_EQ(WriteCodes(), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(ReadRegister(1, 25), 200 + round);
    EXPECT_EQ(ReadRegister(1, 26), 300 + round);
  }
}

// Writes one after another: each outcome is handled with the master's Tag still naming its
// own write, so every pending mark is cleared and every value reaches the device.
TEST_F(ImmediateWriteTest, BackToBackWritesLeaveNoMarkBehind) {
  Start();
  for (int i = 1; i <= 60; ++i) dx->SetParamValue(int16_t(25 + i % 3), 1000 + i);
  WaitWritesDone();
  EXPECT_EQ(dx->NextWritePending(), -1);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(WriteCodes().size(), 60u);
  EXPECT_EQ(ReadRegister(1, 25), 1060);
  EXPECT_EQ(ReadRegister(1, 26), 1058);
  EXPECT_EQ(ReadRegister(1, 27), 1059);
}

// A request the control refuses never runs, so no outcome would clear the mark: the
// assignment clears it itself and says so.
TEST_F(ImmediateWriteTest, ARefusedRequestLeavesNoPendingMark) {
  Start();
  dx->ParamUpdate(ClassDravix::TagNodeAddress, 0);  // no valid slave address
  dx->SetParamValue(25, 12);
  EXPECT_FALSE(dx->ParamWritePending(25));
  EXPECT_EQ(dx->ParamValue(25), 12);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].Prompt, QStringLiteral("Error writing parameter 25"));
  dx->ParamUpdate(25, 3);
  EXPECT_EQ(dx->ParamValue(25), 3) << "polls of the tag are stored again";

  // The port closed by a handler during the wait: the write is refused the same way.
  dx->ParamUpdate(ClassDravix::TagNodeAddress, 1);
  dx->SetParamValue(26, 40);  // request 0 busy
  QTimer::singleShot(0, [this]() { master.ClosePort(); });
  dx->SetParamValue(27, 41);
  EXPECT_FALSE(dx->ParamWritePending(27));
  EXPECT_EQ(dx->ParamValue(27), 41);
}

TEST_F(ImmediateWriteTest, OpeningAFileOnlineMarksTheDownloadAndRefusesAnotherModel) {
  Start();
  QTemporaryDir dir;
  ClassDravix offline(TestPaths::PresetsFile());
  ASSERT_EQ(offline.InitParamsFromPresetsFile(1), 0);
  offline.SetParamValue(25, 250);
  const QString same = dir.filePath(QStringLiteral("hvl.dx"));
  ASSERT_EQ(offline.SaveFile(same), 0);
  ASSERT_EQ(offline.InitParamsFromPresetsFile(2), 0);
  const QString other = dir.filePath(QStringLiteral("pid.dx"));
  ASSERT_EQ(offline.SaveFile(other), 0);

  dx->SetFileNotes(QStringLiteral("before"));
  EXPECT_EQ(dx->OpenFile(other), 3);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].Prompt,
            QStringLiteral("File ") + other +
                QStringLiteral(" contains data from a DX5200-PID model and cannot be loaded into the current "
                               "DX5200-HVL model."));
  EXPECT_EQ(dx->Model(), 1);

  // The same model: every downloadable tag marked, the download started before the notes.
  QString notesAtWriteFirst;
  host.onWriteFirst = [&]() { notesAtWriteFirst = dx->FileNotes(); };
  EXPECT_EQ(dx->OpenFile(same), 0);
  EXPECT_EQ(host.writeFirstCalls, 1);
  EXPECT_EQ(notesAtWriteFirst, QStringLiteral("before"));
  EXPECT_EQ(dx->FileNotes(), QStringLiteral(" "));
  EXPECT_TRUE(dx->WriteAllPending());
  EXPECT_TRUE(dx->ParamWritePending(25));
  EXPECT_FALSE(dx->ParamWritePending(0));
  EXPECT_FALSE(dx->ParamWritePending(134));
  EXPECT_EQ(dx->ParamValue(25), 250);
  EXPECT_EQ(dx->NextWritePending(), 2);

  // A file that fails while online (here: no Properties table) leaves no marks and no
  // download flag behind.
  dx->ClearAllWritePendingFlags();
  dx->SetWriteAllPending(false);
  const QString broken = dir.filePath(QStringLiteral("broken.dx"));
  {
    auto db = Database::Create(broken);
    db->CreateTable({QStringLiteral("Settings"), {{QStringLiteral("Value"), FieldType::Integer32, 0}}});
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    db->BeginTrans();
    for (int t = 0; t < 20; ++t) {
      rs->AddNew();
      rs->SetValue(QStringLiteral("Value"), t == 4 ? 1 : t == 12 ? 20 : 7);
      rs->Update();
    }
    db->CommitTrans();
  }
  EXPECT_EQ(dx->OpenFile(broken), 4);
  EXPECT_FALSE(dx->WriteAllPending());
  EXPECT_EQ(dx->NextWritePending(), -1);
  EXPECT_EQ(host.writeFirstCalls, 1);
  EXPECT_EQ(dx->ParamValue(25), 250);
}

}  // namespace
