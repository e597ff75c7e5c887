// An online assignment waits for the link's single write while the message queue runs, so any
// handler can run inside it. Whatever runs there must not change what the waiting assignment
// targets: the commands that close, replace or save the parameter set, or end the program,
// are kept until the wait is over and then run in their order; a value whose link closed
// meanwhile stays in the model as an offline edit; a value meant for a table that a handler
// replaced meanwhile goes nowhere, and so does the rest of the action that made it; a window
// closed meanwhile closes only once the wait is over. Each action below runs inside such a
// wait, through the real main window against the simulator. (The same for a commit in the
// parameters window: tests/editor/EditorReentrancyTest.cpp.)
#include <QCursor>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QPushButton>
#include <QWindow>

#include <functional>

#include "mainwindow/FileDialogs.h"
#include "mainwindow/FormCommunications.h"
#include "platform/ChildWindow.h"
#include "tests/link/LinkFixture.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/ModalStandIn.h"

namespace {
using namespace LinkTesting;

// Model 2: two writable analog-output test levels, 0..10000, side by side in one block.
constexpr int16_t kInFlight = 142;  // written first, so the link's single write is busy
constexpr int16_t kWaiting = 143;   // assigned while that write is on the wire: it waits
constexpr int32_t kInFlightValue = 1111;
constexpr int32_t kWaitingValue = 4321;
constexpr int32_t kFileValue = 2468;

const QString kGoOffline = QStringLiteral("Changes in the Dravix have not been saved!\r\n\r\nGo offline?");
const QString kSaveToFile = QStringLiteral("Save parameter changes to file?");
const QString kRefused = QStringLiteral("Error writing parameter 143");
// A refused write leaves the tag to the polls, which may bring the device's value back before
// the link closes.
constexpr int32_t kPolledAgain = -2;

struct Flags {
  bool file = false, dx = false;
  bool operator==(const Flags&) const = default;
};

// The values of a saved parameter file, read back through a model of its own.
struct SavedFile {
  int16_t result = -1;
  int16_t model = 0;
  std::function<int32_t(int16_t)> value;
};

class ReentrantWriteTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    previousAnswerer_ = FileDialogs::SetAnswerer(
        {[this](FileDialogs::Kind, const QString&) -> std::optional<QString> {
           if (onFileDialog) onFileDialog();
           ModalStandIn::RunWhileShown();
           if (fileAnswer.isEmpty()) return std::nullopt;
           return fileAnswer;
         },
         [](QPrinter&) -> std::optional<int> {
           ModalStandIn::RunWhileShown();
           return std::nullopt;
         }});
  }
  void TearDown() override {
    for (const QPointer<QTimer>& timer : PendingModalAnswerers()) delete timer.data();
    PendingModalAnswerers().clear();
    LinkTest::TearDown();
    FileDialogs::SetAnswerer(previousAnswerer_);
  }

  Flags ChangeFlags() { return {DX().FileChangesNeedSaving(), DX().DXChangesNeedSaving()}; }

  // A model-2 parameter file whose waiting tag holds kFileValue (and the other tag the value
  // the test writes, so that a download of it leaves that one as it was).
  QString MakeFile() {
    ClassDravix dx(TestPaths::PresetsFile());
    EXPECT_EQ(dx.InitParamsFromPresetsFile(2), 0);
    dx.SetParamValue(kInFlight, kInFlightValue);
    dx.SetParamValue(kWaiting, kFileValue);
    const QString path = Path(QStringLiteral("same-model.dx"));
    EXPECT_EQ(dx.SaveFile(path), 0);
    return path;
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  SavedFile ReadSaved(const QString& path) {
    auto dx = std::make_shared<ClassDravix>(TestPaths::PresetsFile());
    const int16_t result = dx->OpenFile(path);
    return {result, dx->Model(), [dx](int16_t tag) { return dx->ParamValue(tag); }};
  }

  // Online with the DX5200-PID simulator, every block polled, the program's window shown.
  void Online() {
    ASSERT_TRUE(StartSim({"--model", "2"}));
    StartWindow();
    window->show();
    GoOnline(QStringLiteral("Read"));
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  }

  // Lets every kept command run and every write end.
  bool Settle() {
    QCoreApplication::processEvents();
    return PumpUntil([&] {
      return !window->Mbaxp1()->RequestBusy(ClassDravix::SingleWriteRequest) &&
             !DX().WriteAllPending() && DX().NextWritePending() == -1 &&
             !DX().AssignmentWait().Waiting() && !QApplication::activeModalWidget();
    });
  }

  // Runs action once the message queue runs inside the next assignment's wait; true once it
  // ran there.
  void InsideTheNextWait(std::function<void()> action) {
    QTimer::singleShot(0, window.get(), [this, action] {
      ranInsideTheWait = DX().AssignmentWait().Waiting();
      action();
    });
  }

  void Reset() {
    window.reset();
    sim.reset();
    messages.clear();
    answers.clear();
    outcomes.clear();
    fileAnswer.clear();
    ranInsideTheWait = false;
  }

  QString fileAnswer;
  std::function<void()> onFileDialog;  // called as a file dialog opens
  bool ranInsideTheWait = false;

 private:
  QTemporaryDir dir_;
  FileDialogs::Answerer previousAnswerer_;
};

struct Case {
  const char* name;
  std::function<void()> action;
  bool stored;        // the waiting value stays in the model
  bool written;       // a write of the waiting tag is on its way when the assignment returns
  int16_t model;      // the model loaded at the end
  // The waiting tag's value in the model at the end; -1: its old value; kPolledAgain: the
  // device's old value once a poll has brought it back, else the waiting value.
  int32_t value;
  int32_t reg;        // the waiting tag's register at the end; -1: its old value
  bool closesWindow = false;   // the action closes the parameters window
  bool endsProgram = false;    // the action ends the program
  QString savedFile = {};      // a file the action saves: it holds both assigned values
  std::vector<QString> prompts = {};  // the questions asked, in their order (when given)
};

TEST_F(ReentrantWriteTest, WhatRunsInsideAWaitingAssignmentNeverRedirectsIt) {
  const QString file = MakeFile();
  const QString saved = Path(QStringLiteral("saved.dx"));
  const Case cases[] = {
      {"going offline keeps the value as an offline edit", [this] { window->GoOffline(); },
       true, false, 2, kWaitingValue, -1},
      {"File > Open of a file of the same model runs once the write is on its way; the "
       "download then writes the file",
       [this, file] {
         fileAnswer = file;
         // "Save changes in file ?" No; "Opening a file when online ...?" Yes.
         answers = {Global::IdNo, Global::IdYes};
         window->mnuFileOpen_Click();
       },
       true, true, 2, kFileValue, kFileValue},
      {"offline, File > New of the other hardware runs after the wait: nothing lands in it",
       [this] {
         window->GoOffline();
         PickModelOnNextModal(4);
         window->mnuFileNew->trigger();
       },
       true, false, 4, -1, -1},
      {"offline, File > Close runs after the wait",
       [this] {
         window->GoOffline();
         answers = {Global::IdNo};  // "Save parameter changes to file?"
         window->mnuFileClose->trigger();
       },
       true, false, 0, kWaitingValue, -1, true, false, {}, {kSaveToFile}},
      {"the same tag assigned again: the later value wins in the model and the controller",
       [this] { DX().SetParamValue(kWaiting, kFileValue); }, false, false, 2, kFileValue,
       kFileValue},
      {"a handler loads a model, as the link's identification does: the value goes nowhere",
       [this] { ASSERT_EQ(DX().InitParamsFromPresetsFile(2), 0); }, false, false, 2, -1, -1},
      {"the parameters window closed: it closes once the write is on its way",
       [this] {
         ChildWindow::Unload(window->ParametersWindow());
         EXPECT_NE(window->ParametersWindow(), nullptr) << "closed under the waiting assignment";
       },
       true, true, 2, kWaitingValue, kWaitingValue, true},
      {"File > Save runs after the wait: the file holds the waiting value",
       [this, saved] {
         fileAnswer = saved;
         window->mnuFileSave[0]->trigger();
       },
       true, true, 2, kWaitingValue, kWaitingValue, false, false, saved,
       {"File saved successfully."}},
      {"File > Exit, Yes to go offline and Yes to save: the file and the controller hold the "
       "waiting value",
       [this, saved] {
         fileAnswer = saved;
         answers = {Global::IdYes, Global::IdYes};
         window->mnuFileExit->trigger();
       },
       true, true, 0, kWaitingValue, kWaitingValue, true, true, saved,
       {kGoOffline, kSaveToFile, "File saved successfully."}},
      {"the close box, Yes to go offline and No to save: the controller holds the waiting value",
       [this] {
         answers = {Global::IdYes, Global::IdNo};
         window->windowHandle()->close();
       },
       true, true, 0, kWaitingValue, kWaitingValue, true, true, {}, {kGoOffline, kSaveToFile}},
      {"File > Exit, the close box and File > Exit again: the program is left once",
       [this] {
         answers = {Global::IdYes, Global::IdNo};
         window->mnuFileExit->trigger();
         window->windowHandle()->close();
         window->mnuFileExit->trigger();
       },
       true, true, 0, kWaitingValue, kWaitingValue, true, true, {}, {kGoOffline, kSaveToFile}},
      {"the write refused (the model holds slave address 0), File > Exit: it runs once the "
       "assignment has returned from the refusal's message box",
       [this] {
         // Held as a write of it on its way would hold it, so no poll puts the device's back.
         StoreOnly(ClassDravix::TagNodeAddress, 0);
         DX().SetParamWritePending(ClassDravix::TagNodeAddress, true);
         answers = {Global::IdOk, Global::IdYes, Global::IdNo};
         window->mnuFileExit->trigger();
       },
       true, false, 0, kPolledAgain, -1, true, true, {},
       {kRefused, kGoOffline, kSaveToFile}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Online());
    window->mnuToolsParams_Click();
    const QPointer<QWidget> parameters = window->ParametersWindow();
    const int32_t oldValue = DX().ParamValue(kWaiting);
    ASSERT_NE(oldValue, kWaitingValue);
    ASSERT_NE(oldValue, kFileValue);

    // The first write is usually still on the wire when the second assignment starts; either
    // way the assignment runs the message queue before it writes, and the action runs there.
    DX().SetParamValue(kInFlight, kInFlightValue);
    Flags afterAction;
    InsideTheNextWait([&] {
      c.action();
      afterAction = ChangeFlags();
    });
    DX().SetParamValue(kWaiting, kWaitingValue);
    ASSERT_TRUE(ranInsideTheWait);
    EXPECT_TRUE(window->isVisible()) << "the program ended inside the wait";
    EXPECT_FALSE(parameters.isNull()) << "a window deleted inside the wait";

    if (c.stored) {
      EXPECT_EQ(ChangeFlags(), (Flags{true, true}));
      EXPECT_EQ(DX().ParamValue(kWaiting), kWaitingValue) << "stored as the assignment returns";
    } else {
      EXPECT_EQ(ChangeFlags(), afterAction) << "a dropped value marks nothing changed";
    }
    if (c.written) {
      EXPECT_TRUE(DX().ParamWritePending(kWaiting));
    } else if (!DX().WriteAllPending()) {
      EXPECT_FALSE(DX().ParamWritePending(kWaiting)) << "no write of it is left pending";
    }

    ASSERT_TRUE(Settle());
    EXPECT_EQ(DX().Model(), c.model);
    if (c.value == kPolledAgain) {
      const int32_t value = DX().ParamValue(kWaiting);
      EXPECT_TRUE(value == oldValue || value == kWaitingValue) << value;
    } else if (c.model == 2 || c.model == 0) {
      EXPECT_EQ(DX().ParamValue(kWaiting), c.value < 0 ? oldValue : c.value);
    } else {
      EXPECT_EQ(DX().ParamValue(kWaiting), DX().ParamPreset(kWaiting));
    }
    EXPECT_FALSE(DX().ParamWritePending(kWaiting));
    if (c.closesWindow) {
      EXPECT_TRUE(PumpUntil([&] { return parameters.isNull(); }))
          << "a held close is carried out once the wait has ended";
    } else {
      EXPECT_FALSE(parameters.isNull());
    }
    EXPECT_EQ(window->isVisible(), !c.endsProgram);
    if (!c.savedFile.isEmpty()) {
      const SavedFile file = ReadSaved(c.savedFile);
      EXPECT_EQ(file.result, 0);
      EXPECT_EQ(file.model, 2);
      EXPECT_EQ(file.value(kInFlight), kInFlightValue);
      EXPECT_EQ(file.value(kWaiting), kWaitingValue);
    }
    if (!c.prompts.empty()) {
      EXPECT_EQ(Prompts(), c.prompts);
    }

    // Read the controller with the link closed.
    window->GoOffline();
    EXPECT_EQ(ReadDeviceRegister(kInFlight), kInFlightValue);
    EXPECT_EQ(ReadDeviceRegister(kWaiting), c.reg < 0 ? oldValue : c.reg);
    for (const auto& m : messages) {
      if (std::find(c.prompts.begin(), c.prompts.end(), m.Prompt) != c.prompts.end()) continue;
      EXPECT_FALSE(m.Prompt.startsWith(QStringLiteral("Error writing"))) << m.Prompt.toStdString();
    }
    Reset();
  }
}

// A file command asked while the link's single write is on the wire, outside any edit's wait,
// waits for that write as an edit does: the windows go on meanwhile under the hourglass, the
// same command asked again is kept once, and the command runs once the write's outcome has
// been handled, so the file holds what the controller holds. A controller that answers late.
TEST_F(ReentrantWriteTest, AFileCommandAskedWhileAWriteIsOnTheWireWaitsForItAsAnEditDoes) {
  // Each reply a second late, so that the write is still on the wire when Save is asked
  // however busy the machine is (the link's time-out lies far beyond).
  ASSERT_TRUE(StartSim({"--model", "2", "--fault-slow", "1", "--slow-ms", "1000"}));
  StartWindow();
  window->show();
  GoOnline(QStringLiteral("Read"));
  ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  fileAnswer = Path(QStringLiteral("saved.dx"));
  struct Seen {
    bool writeOnTheWire, writePending;
  };
  std::vector<Seen> dialogs;  // the state of the write as each Save dialog opened
  onFileDialog = [&] {
    dialogs.push_back({window->Mbaxp1()->RequestBusy(ClassDravix::SingleWriteRequest),
                       DX().ParamWritePending(kInFlight)});
  };
  int turnsWhileWaiting = 0, turnsUnderTheHourglass = 0;
  QTimer turns;
  turns.setInterval(5);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    if (!dialogs.empty() || !DX().AssignmentWait().Waiting()) return;
    ++turnsWhileWaiting;
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
      ++turnsUnderTheHourglass;
  });

  DX().SetParamValue(kInFlight, kInFlightValue);
  ASSERT_TRUE(window->Mbaxp1()->RequestBusy(ClassDravix::SingleWriteRequest));
  // Started once the edit has returned: the edit's own wait turns the queue without the
  // hourglass, and is not what this counts.
  turns.start();
  QTimer::singleShot(0, window.get(), [this] { window->mnuFileSave[0]->trigger(); });
  window->mnuFileSave[0]->trigger();
  ASSERT_TRUE(Settle());
  Pump(300ms);  // a second save would come now

  EXPECT_GT(turnsWhileWaiting, 0) << "the windows stood still while the command waited";
  EXPECT_EQ(turnsUnderTheHourglass, turnsWhileWaiting);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].writeOnTheWire);
  EXPECT_FALSE(dialogs[0].writePending) << "the write's outcome is handled before the command";
  EXPECT_EQ(Prompts(), std::vector<QString>{"File saved successfully."});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ReadSaved(fileAnswer).value(kInFlight), kInFlightValue);
  window->GoOffline();
  EXPECT_EQ(ReadDeviceRegister(kInFlight), kInFlightValue);
}

// The link settings window's OK writes the controller's baud code, parity code and address
// in a row, each assignment waiting for the one before. A file command run inside the first
// one's wait comes after all three; a model loaded by a handler there ends the dialog's work.
struct DialogCase {
  const char* name;
  std::function<void()> action;
  bool applied;  // the dialog's change reached the controller and the link followed it
  std::function<void()> check;
};

TEST_F(ReentrantWriteTest, TheLinkSettingsDialogsChangeIsAppliedWholeOrNotAtAll) {
  const QString file = MakeFile();
  const QString saved = Path(QStringLiteral("new-set.dx"));
  // The dialog's choice: 9600 baud (code 2), 8E1 (code 2), address 7.
  constexpr int16_t kBaud = 2, kParity = 2, kAddress = 7;
  const DialogCase cases[] = {
      {"offline, File > New: the new set holds its presets, and is saved with them",
       [this] {
         window->GoOffline();
         PickModelOnNextModal(2);
         window->mnuFileNew->trigger();
       },
       false,
       [this, saved] {
         for (int16_t tag : {ClassDravix::TagNodeAddress, ClassDravix::TagBaudCode,
                             ClassDravix::TagParityStopCode})
           EXPECT_EQ(DX().ParamValue(tag), DX().ParamPreset(tag)) << tag;
         fileAnswer = saved;
         window->mnuFileSave[1]->trigger();
         const SavedFile file = ReadSaved(saved);
         ASSERT_EQ(file.result, 0);
         EXPECT_EQ(file.value(ClassDravix::TagNodeAddress), 1);
         EXPECT_EQ(file.value(ClassDravix::TagBaudCode), 4);
         EXPECT_EQ(file.value(ClassDravix::TagParityStopCode), 1);
       }},
      {"File > Open of a same-model file online: the change is applied, then the file is "
       "downloaded",
       [this, file] {
         fileAnswer = file;
         // "Save changes in file ?" No; "Opening a file when online ...?" Yes.
         answers = {Global::IdNo, Global::IdYes};
         window->mnuFileOpen->trigger();
       },
       true,
       [this] {
         ASSERT_TRUE(WaitRefresh()) << "polling at the new settings";
         EXPECT_EQ(DX().ParamValue(kWaiting), kFileValue) << "the file was downloaded";
         const std::vector<QString> prompts = Prompts();
         EXPECT_NE(std::find(prompts.begin(), prompts.end(),
                             QStringLiteral("Parameters written successfully!")),
                   prompts.end());
       }},
      {"a handler loads a model: none of the dialog's values reaches the new set or the "
       "controller",
       [this] { ASSERT_EQ(DX().InitParamsFromPresetsFile(2), 0); }, false,
       [this] {
         ASSERT_TRUE(WaitRefresh());
         for (int16_t tag : {ClassDravix::TagNodeAddress, ClassDravix::TagBaudCode,
                             ClassDravix::TagParityStopCode})
           EXPECT_EQ(DX().ParamValue(tag), DX().ParamPreset(tag)) << tag;
       }},
  };

  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Online());
    window->mnuOptionsComms_Click();
    auto* dialog = qobject_cast<FormCommunications*>(window->CommunicationsWindow());
    ASSERT_NE(dialog, nullptr);
    dialog->OptionBaud[kBaud]->click();
    dialog->OptionParityStop[kParity]->click();
    dialog->txtAddress->setText(QString::number(kAddress));

    DX().SetParamValue(kInFlight, kInFlightValue);
    InsideTheNextWait(c.action);
    dialog->OKButton->click();
    ASSERT_TRUE(ranInsideTheWait);
    ASSERT_TRUE(Settle());

    EXPECT_EQ(window->BaudRateCode, c.applied ? kBaud : 4);
    EXPECT_EQ(window->ParityStopCode, c.applied ? kParity : 1);
    EXPECT_EQ(window->ModbusAddress, c.applied ? kAddress : 1);
    if (c.applied) {
      ASSERT_TRUE(window->Mbaxp1()->PortOpen());
      ASSERT_TRUE(WaitRefresh());
      // What the link polls from the controller.
      EXPECT_EQ(DX().ParamValue(ClassDravix::TagBaudCode), kBaud);
      EXPECT_EQ(DX().ParamValue(ClassDravix::TagParityStopCode), kParity);
      EXPECT_EQ(DX().ParamValue(ClassDravix::TagNodeAddress), kAddress);
    }
    c.check();
    if (!c.applied) {
      window->GoOffline();
      EXPECT_EQ(ReadDeviceRegister(ClassDravix::TagBaudCode), 4);
      EXPECT_EQ(ReadDeviceRegister(ClassDravix::TagParityStopCode), 1);
      EXPECT_EQ(ReadDeviceRegister(ClassDravix::TagNodeAddress), 1);
    }
    for (const auto& m : messages)
      EXPECT_FALSE(m.Prompt.startsWith(QStringLiteral("Error writing"))) << m.Prompt.toStdString();
    Reset();
  }
}

}  // namespace
