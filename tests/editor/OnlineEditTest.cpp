// An entry committed in the parameters window while the link is open reaches the
// controller: the simulator on a pseudo-terminal, the real Modbus master and the build's
// Presets.dx.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "EditorFixture.h"
#include "model/DravixHost.h"
#include "platform/Mbaxp.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestPaths.h"

namespace {

// What the main window gives the model: its Modbus master, and the clearing of a tag's
// pending mark when the single write completes or fails.
class LinkHost : public DravixHost {
 public:
  Mbaxp* Mbaxp1() override { return &master; }
  void ModelLoaded(int16_t) override {}
  void WriteFirst() override {}
  void NewModelDefined() override {}
  Mbaxp master;
};

// The simulator's link settings: the presets of tags 134..137 of model 2 (address 1,
// 38400 baud, 8 data bits, no parity, two stop bits, addressing mode 0).
void ConfigureForSimulator(Mbaxp& m) {
  m.SetComPort(1);
  m.SetBaudRate(8);  // 38400
  m.SetParity(0);
  m.SetStopBits(1);
  m.SetDataBits(1);
}

int16_t ReadRegister(Mbaxp& m, int32_t reg) {
  constexpr int16_t kReadRequest = 5;
  EXPECT_TRUE(m.DefineReadRequest(kReadRequest, 1, reg, 1, 1000));
  QSignalSpy done(&m, &Mbaxp::RequestComplete);
  EXPECT_TRUE(m.ExecuteRequest(kReadRequest));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 30000)) << "no reply";
  EXPECT_EQ(m.RequestResult(kReadRequest), 0);
  return m.RegisterValue(kReadRequest, 0);
}

// The DX5200-PID of the shipped presets, online with the simulator through the model's
// own immediate write.
class OnlineEdit : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(QFileInfo::exists(TestPaths::SimulatorExe())) << "build dravix-sim first";
    sim_ = std::make_unique<SimProcess>(SimOptions(), 1);
    ASSERT_TRUE(sim_->Running()) << sim_->Log().toStdString();
    ConfigureForSimulator(host_.master);
    ASSERT_TRUE(host_.master.OpenPort()) << host_.master.LastError();
    QObject::connect(&host_.master, &Mbaxp::RequestComplete, [this](int16_t id) {
      if (id == ClassDravix::SingleWriteRequest)
        dx_->SetParamWritePending(static_cast<int16_t>(host_.master.Tag().toShort()), false);
    });
    LoadPresetsFile(TestPaths::PresetsFile(), 2, &host_);
  }
  void TearDown() override {
    host_.master.ClosePort();
    EditorTest::TearDown();
  }
  virtual QStringList SimOptions() const { return {"--model", "2"}; }
  bool WriteDone(int16_t tag) {
    return QTest::qWaitFor([&] { return !dx_->ParamWritePending(tag); }, 30000);
  }

  std::unique_ptr<SimProcess> sim_;
  LinkHost host_;
};

// A controller that answers every request late, so that a commit waits for its write.
class SlowOnlineEdit : public OnlineEdit {
 protected:
  QStringList SimOptions() const override {
    return {"--model", "2", "--fault-slow", "1", "--slow-ms", "150"};
  }
};

}  // namespace

TEST_F(OnlineEdit, CommittedEntryIsWrittenToTheControllersRegister) {
  // Tag 25, "Analog Input 1 Filter": 2 decimal places, unit " s", 0.00 to 10.00.
  constexpr int16_t kTag = 25;
  ASSERT_EQ(Cell(kTag, 2), "0.05 s");
  TypeAndPress(kTag, QStringLiteral("3.21"), Qt::Key_Return);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(dx_->ParamValue(kTag), 321);
  EXPECT_EQ(Cell(kTag, 2), "3.21 s");
  ASSERT_TRUE(WriteDone(kTag));
  EXPECT_EQ(ReadRegister(host_.master, kTag), 321);

  // A refused entry sends nothing.
  TypeAndPress(kTag, QStringLiteral("10.01"), Qt::Key_Return);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Prompt, "Please enter a value between 0.00 s and 10.00 s");
  QTest::keyClick(form_->Text1, Qt::Key_Escape);
  EXPECT_EQ(ReadRegister(host_.master, kTag), 321);
}

TEST_F(OnlineEdit, PickFromTheListIsWrittenToTheControllersRegister) {
  // Tag 21, "Analog Input 1 Type": the lookup unit 8, values 0 to 4, "0-10V" at its preset.
  constexpr int16_t kTag = 21;
  ASSERT_EQ(Cell(kTag, 2), "0-10V");
  ASSERT_EQ(ReadRegister(host_.master, kTag), 0);

  DoubleClickCell(kTag, 2);
  ASSERT_TRUE(form_->Combo1->isVisible());
  ASSERT_EQ(form_->Combo1->count(), 5);
  EXPECT_EQ(form_->Combo1->currentText(), "0-10V");
  for (int i = 0; i < 3; ++i) QTest::keyClick(form_->Combo1, Qt::Key_Down);
  EXPECT_EQ(form_->Combo1->currentText(), "4-20mA");
  // Nothing is written while the list is open: a pick is committed when it is left.
  EXPECT_EQ(dx_->ParamValue(kTag), 0);
  QTest::keyClick(form_->Combo1, Qt::Key_Return);
  EXPECT_TRUE(form_->Combo1->isHidden());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(dx_->ParamValue(kTag), 3);
  EXPECT_EQ(Cell(kTag, 2), "4-20mA");
  ASSERT_TRUE(WriteDone(kTag));
  EXPECT_EQ(ReadRegister(host_.master, kTag), 3);

  // A pick dropped with Esc sends nothing.
  DoubleClickCell(kTag, 2);
  ASSERT_TRUE(form_->Combo1->isVisible());
  EXPECT_EQ(form_->Combo1->currentText(), "4-20mA");
  QTest::keyClick(form_->Combo1, Qt::Key_Up);
  QTest::keyClick(form_->Combo1, Qt::Key_Escape);
  EXPECT_TRUE(form_->Combo1->isHidden());
  EXPECT_EQ(dx_->ParamValue(kTag), 3);
  EXPECT_EQ(ReadRegister(host_.master, kTag), 3);
}

TEST_F(SlowOnlineEdit, WindowClosedWhileACommitWaitsForTheLinkClosesOnceTheCommitEnds) {
  // The window unloads itself when closed, alone and as a child window in its frame.
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "in a frame" : "alone");
    if (!form_) OpenWindow();
    FormParameters* form = form_.release();
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FormParameters> alive(form);
    QMdiArea area;
    if (framed) {
      area.resize(1000, 800);
      area.addSubWindow(form)->setAttribute(Qt::WA_DeleteOnClose);
      area.show();
      form->show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    // Tags 25 and 26, the filters of the two analog inputs: 0.00 to 10.00 s, typed without
    // their two-character unit.
    const int32_t first = dx_->ParamValue(25) + 1, second = dx_->ParamValue(26) + 1;
    TypeAndPress(25, QString::number(first / 100.0, 'f', 2), Qt::Key_Return);
    ASSERT_TRUE(dx_->ParamWritePending(25));
    // The next commit waits for that write on the wire, and the user clicks Close meanwhile:
    // the click is the first thing the commit's wait runs.
    DoubleClickCell(26, 2);
    QTest::keyClicks(form->Text1, QString::number(second / 100.0, 'f', 2));
    bool clickedWhileWaiting = false;
    QTimer::singleShot(0, form, [&] {
      clickedWhileWaiting = dx_->AssignmentWait().Waiting();
      QTest::mouseClick(form->CommandClose, Qt::LeftButton);
    });
    QTest::keyClick(form->Text1, Qt::Key_Return);
    EXPECT_TRUE(clickedWhileWaiting);
    EXPECT_EQ(dx_->ParamValue(26), second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    driven_ = nullptr;
    ASSERT_TRUE(WriteDone(25) && WriteDone(26));
    EXPECT_EQ(ReadRegister(host_.master, 25), first);
    EXPECT_EQ(ReadRegister(host_.master, 26), second);
    EXPECT_TRUE(messages_.empty());
  }
}
