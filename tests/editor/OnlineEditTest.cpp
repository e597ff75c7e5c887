// An entry committed in the parameters window while the link is open reaches the
// controller: the simulator on a pseudo-terminal, the real Modbus master and the build's
// Presets.dx.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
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
  EXPECT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 5000)) << "no reply";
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
    sim_ = std::make_unique<SimProcess>(QStringList{"--model", "2"}, 1);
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
  bool WriteDone(int16_t tag) {
    return QTest::qWaitFor([&] { return !dx_->ParamWritePending(tag); }, 5000);
  }

  std::unique_ptr<SimProcess> sim_;
  LinkHost host_;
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
