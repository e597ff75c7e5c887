// An online assignment waits for the link's single write while the message queue runs, so any
// command can run inside it. Whatever runs there must not change what the waiting assignment
// targets: a value meant for a table that was replaced meanwhile goes nowhere, one whose link
// closed meanwhile stays in the model as an offline edit, and a window closed meanwhile
// closes only once the wait is over. Each action below runs inside such a wait, through the
// real main window against the simulator.
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QPushButton>

#include <functional>

#include "mainwindow/FileDialogs.h"
#include "mainwindow/FormSelectModel.h"
#include "platform/ChildWindow.h"
#include "tests/link/LinkFixture.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace {
using namespace LinkTesting;

// Model 2: two writable analog-output test levels, 0..10000, side by side in one block.
constexpr int16_t kInFlight = 142;  // written first, so the link's single write is busy
constexpr int16_t kWaiting = 143;   // assigned while that write is on the wire: it waits
constexpr int32_t kInFlightValue = 1111;
constexpr int32_t kWaitingValue = 4321;
constexpr int32_t kFileValue = 2468;

struct Flags {
  bool file = false, dx = false;
  bool operator==(const Flags&) const = default;
};

class ReentrantWriteTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    previousAnswerer_ = FileDialogs::SetAnswerer(
        {[this](FileDialogs::Kind, const QString&) -> std::optional<QString> {
           if (fileAnswer.isEmpty()) return std::nullopt;
           return fileAnswer;
         },
         [](QPrinter&) -> std::optional<int> { return std::nullopt; }});
  }
  void TearDown() override {
    LinkTest::TearDown();
    FileDialogs::SetAnswerer(previousAnswerer_);
  }

  Flags ChangeFlags() { return {DX().FileChangesNeedSaving(), DX().DXChangesNeedSaving()}; }

  // A model-2 parameter file whose waiting tag holds kFileValue.
  QString MakeFile() {
    ClassDravix dx(TestPaths::PresetsFile());
    EXPECT_EQ(dx.InitParamsFromPresetsFile(2), 0);
    dx.SetParamValue(kWaiting, kFileValue);
    const QString path = dir_.filePath(QStringLiteral("same-model.dx"));
    EXPECT_EQ(dx.SaveFile(path), 0);
    return path;
  }

  QString fileAnswer;

 private:
  QTemporaryDir dir_;
  FileDialogs::Answerer previousAnswerer_;
};

struct Case {
  const char* name;
  std::function<void()> action;
  bool stored;        // the waiting value stays in the model
  bool written;       // and reaches the controller
  int16_t model;      // the model loaded at the end
  int32_t value;      // the waiting tag's value in the model at the end; -1: its old value
  int32_t reg;        // the waiting tag's register at the end; -1: its old value
  bool closesWindow = false;  // the action closes the parameters window
};

TEST_F(ReentrantWriteTest, WhatRunsInsideAWaitingAssignmentNeverRedirectsIt) {
  const QString file = MakeFile();
  auto closeTheFile = [this] {
    window->GoOffline();
    answers = {Global::IdNo};  // "Save changes in file ?"
    window->mnuFileClose_Click();
  };
  const Case cases[] = {
      {"going offline keeps the value as an offline edit", [this] { window->GoOffline(); },
       true, false, 2, kWaitingValue, -1},
      {"a file of the same model opened online replaces it: the download writes the file",
       [this, file] {
         fileAnswer = file;
         // "Save changes?" No; "Opening a file when online ...?" Yes.
         answers = {Global::IdNo, Global::IdYes};
         window->mnuFileOpen_Click();
       },
       false, false, 2, kFileValue, kFileValue},
      {"offline, a new parameter set of the other hardware: nothing lands in it",
       [this] {
         window->GoOffline();
         OnNextModal([](QDialog* dialog) {
           auto* picker = qobject_cast<FormSelectModel*>(dialog);
           ASSERT_NE(picker, nullptr);
           picker->OptionModel[4]->click();
           picker->CommandOK->click();
         });
         window->mnuFileNew_Click();
       },
       false, false, 4, -1, -1},
      {"offline, the file closed", closeTheFile, false, false, 0, -1, -1},
      {"the file closed and online again: the link loads the device's model",
       [this, closeTheFile] {
         closeTheFile();
         GoOnline(QStringLiteral("Read"));
         ASSERT_TRUE(PumpUntil([&] { return DX().Model() == 2; }));
       },
       false, false, 2, -1, -1},
      {"the parameters window closed: it closes once the write is on its way",
       [this] {
         ChildWindow::Unload(window->ParametersWindow());
         EXPECT_NE(window->ParametersWindow(), nullptr) << "closed under the waiting assignment";
       },
       true, true, 2, kWaitingValue, kWaitingValue, true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StartSim({"--model", "2"}));
    StartWindow();
    window->mnuToolsParams_Click();
    GoOnline(QStringLiteral("Read"));
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
    const int32_t oldValue = DX().ParamValue(kWaiting);
    ASSERT_NE(oldValue, kWaitingValue);
    ASSERT_NE(oldValue, kFileValue);

    // The first write is usually still on the wire when the second assignment starts; either
    // way the assignment runs the message queue before it writes, and the action runs there.
    DX().SetParamValue(kInFlight, kInFlightValue);
    bool assigning = false, ranInsideTheWait = false;
    Flags afterAction;
    QTimer::singleShot(0, window.get(), [&] {
      ranInsideTheWait = assigning;
      c.action();
      afterAction = ChangeFlags();
    });
    assigning = true;
    DX().SetParamValue(kWaiting, kWaitingValue);
    assigning = false;
    ASSERT_TRUE(ranInsideTheWait);

    if (c.stored) EXPECT_EQ(ChangeFlags(), (Flags{true, true}));
    else EXPECT_EQ(ChangeFlags(), afterAction) << "a dropped value marks nothing changed";
    EXPECT_EQ(DX().Model(), c.model);
    if (c.model == 2 || c.model == 0)
      EXPECT_EQ(DX().ParamValue(kWaiting), c.value < 0 ? oldValue : c.value);
    else
      EXPECT_EQ(DX().ParamValue(kWaiting), DX().ParamPreset(kWaiting));
    if (c.written) {
      EXPECT_TRUE(DX().ParamWritePending(kWaiting));
    } else if (!DX().WriteAllPending()) {
      EXPECT_FALSE(DX().ParamWritePending(kWaiting)) << "no write was started for it";
    }

    // Let every write end, then read the controller with the link closed.
    ASSERT_TRUE(PumpUntil([&] {
      return !window->Mbaxp1()->RequestBusy(ClassDravix::SingleWriteRequest) &&
             !DX().WriteAllPending() && DX().NextWritePending() == -1;
    }));
    EXPECT_FALSE(DX().ParamWritePending(kWaiting));
    if (c.closesWindow) {
      EXPECT_TRUE(PumpUntil([&] { return window->ParametersWindow() == nullptr; }))
          << "a held close is carried out once the wait has ended";
    }
    window->GoOffline();
    EXPECT_EQ(ReadDeviceRegister(kWaiting), c.reg < 0 ? oldValue : c.reg);
    for (const auto& m : messages)
      EXPECT_FALSE(m.Prompt.startsWith(QStringLiteral("Error writing"))) << m.Prompt.toStdString();

    window.reset();
    sim.reset();
    messages.clear();
    answers.clear();
    outcomes.clear();
    fileAnswer.clear();
  }
}

}  // namespace
