// An entry committed in the parameters window while the link is open reaches the
// controller: the simulator on a pseudo-terminal, the real Modbus master and the build's
// Presets.dx.
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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

}  // namespace

TEST_F(EditorTest, CommittedEntryIsWrittenToTheControllersRegister) {
  ASSERT_TRUE(QFileInfo::exists(TestPaths::SimulatorExe())) << "build dravix-sim first";
  SimProcess sim({QStringLiteral("--model"), QStringLiteral("2")}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();

  LinkHost host;
  ConfigureForSimulator(host.master);
  ASSERT_TRUE(host.master.OpenPort()) << host.master.LastError();
  QSignalSpy completed(&host.master, &Mbaxp::RequestComplete);
  QObject::connect(&host.master, &Mbaxp::RequestComplete, [&](int16_t id) {
    if (id == ClassDravix::SingleWriteRequest)
      dx_->SetParamWritePending(static_cast<int16_t>(host.master.Tag().toShort()), false);
  });
  LoadPresetsFile(TestPaths::PresetsFile(), 2, &host);

  // Tag 25, "Analog Input 1 Filter": 2 decimal places, unit " s", 0.00 to 10.00.
  constexpr int16_t kTag = 25;
  ASSERT_EQ(Cell(kTag, 2), "0.05 s");
  TypeAndPress(kTag, QStringLiteral("3.21"), Qt::Key_Return);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(dx_->ParamValue(kTag), 321);
  EXPECT_EQ(Cell(kTag, 2), "3.21 s");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dx_->ParamWritePending(kTag); }, 5000));
  EXPECT_EQ(ReadRegister(host.master, kTag), 321);

  // A refused entry sends nothing.
  TypeAndPress(kTag, QStringLiteral("10.01"), Qt::Key_Return);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Prompt, "Please enter a value between 0.00 s and 10.00 s");
  QTest::keyClick(form_->Text1, Qt::Key_Escape);
  EXPECT_EQ(ReadRegister(host.master, kTag), 321);
  host.master.ClosePort();
}
