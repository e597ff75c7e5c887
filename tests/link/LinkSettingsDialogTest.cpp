// The link settings window on both of its paths: offline it sets the PC side, online with a
// model loaded it writes the controller's link parameters and the link follows them.
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "mainwindow/FormCommunications.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/LinkTurnaround.h"

namespace {
using namespace LinkTesting;

class LinkSettingsDialogTest : public LinkTest {
 protected:
  // Opens the dialog through the Options menu handler and returns the window the main window then
  // reports. A null result is recorded as a failure but still returned, so tests that go on to use
  // the form stop first with ASSERT_NE.
  FormCommunications* Open() {
    window->mnuOptionsComms_Click();
    auto* form = qobject_cast<FormCommunications*>(window->CommunicationsWindow());
    EXPECT_NE(form, nullptr);
    return form;
  }

  // Uses ASSERT inside a void helper, so a failure only leaves this helper; callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void Online(const QStringList& simOptions) {
    ASSERT_TRUE(StartSim(simOptions));
    StartWindow();
    GoOnline("Read");
    ASSERT_TRUE(WaitPolling()) << CommStatus().toStdString();
  }

  // Counts completed outcomes of request id 0 recorded at or after index from; parameter writes
  // run as request 0. For example, changing address, baud and parity in one Apply gives 3.
  size_t WritesSince(size_t from) const {
    return size_t(std::count_if(outcomes.begin() + long(from), outcomes.end(),
                                [](const Outcome& o) { return o.id == 0 && o.code == 0; }));
  }
};

// The main window's fields are set before Open, so these checks show that the dialog reads them
// when it loads. The radio button index equals the stored code: baud code 1 checks OptionBaud[1].
TEST_F(LinkSettingsDialogTest, LoadShowsTheMainWindowsSettings) {
  StartWindow();
  window->ModbusAddress = 17;
  window->BaudRateCode = 1;
  window->ParityStopCode = 3;
  FormCommunications* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), "Communications");
  EXPECT_TRUE(f->txtPort->isEnabled());
  EXPECT_EQ(f->txtPort->text(), "1");
  EXPECT_EQ(f->txtAddress->text(), "17");
  EXPECT_TRUE(f->OptionBaud[1]->isChecked());
  EXPECT_TRUE(f->OptionParityStop[3]->isChecked());
  EXPECT_EQ(f->ChosenBaudCode(), 1);
  EXPECT_EQ(f->ChosenParityStopCode(), 3);
  EXPECT_TRUE(f->OKButton->isDefault());
}

// Parity/stop code 2 maps to master baud 5, parity 2 and stop bits 0. The port stays closed
// because OK only configures the PC side while offline. The dialog closes later, so its
// disappearance is pumped for.
TEST_F(LinkSettingsDialogTest, OfflineOkSetsThePcSide) {
  StartWindow();
  FormCommunications* f = Open();
  f->txtPort->setText("3");
  f->OptionBaud[2]->click();
  f->OptionParityStop[2]->click();
  f->OKButton->click();
  EXPECT_EQ(window->CommPort, 3);
  EXPECT_EQ(window->BaudRateCode, 2);
  EXPECT_EQ(window->ParityStopCode, 2);
  const Mbaxp* m = window->Mbaxp1();
  EXPECT_EQ(m->ComPort(), 3);
  EXPECT_EQ(m->BaudRate(), 5);
  EXPECT_EQ(m->Parity(), 2);
  EXPECT_EQ(m->StopBits(), 0);
  EXPECT_EQ(window->StatusPanelText(3), "COM3");
  EXPECT_EQ(window->StatusPanelText(4), "9600,E,8,1");
  EXPECT_FALSE(m->PortOpen());
  EXPECT_TRUE(PumpUntil([&] { return window->CommunicationsWindow() == nullptr; }));
  EXPECT_TRUE(messages.empty());
}

// Address 1 and baud code 4 are the defaults that hold because SetUp removed the stored settings
// file.
TEST_F(LinkSettingsDialogTest, CancelDiscardsTheChanges) {
  StartWindow();
  FormCommunications* f = Open();
  f->txtAddress->setText("9");
  f->OptionBaud[0]->click();
  f->CancelButton->click();
  EXPECT_EQ(window->ModbusAddress, 1);
  EXPECT_EQ(window->BaudRateCode, 4);
  EXPECT_TRUE(PumpUntil([&] { return window->CommunicationsWindow() == nullptr; }));
}

// The limits of the two boxes, checked when the focus leaves them.
struct BoxCase {
  // True selects the port box, false the address box.
  bool portBox;
  const char* text;
  // Whether the validate handler lets the focus leave, that is, leaves cancel false.
  bool accepted;
};

class BoxValidationTest : public LinkSettingsDialogTest,
                          public ::testing::WithParamInterface<BoxCase> {};

// Calls the validate handler directly with a cancel flag, as focus leaving the box would. A
// refused text must stay selected so the user can type over it.
TEST_P(BoxValidationTest, OutOfRangeWarnsAndKeepsTheTextSelected) {
  const BoxCase c = GetParam();
  StartWindow();
  FormCommunications* f = Open();
  QLineEdit* box = c.portBox ? f->txtPort : f->txtAddress;
  box->setText(c.text);
  bool cancel = false;
  if (c.portBox) f->txtPort_Validate(cancel);
  else f->txtAddress_Validate(cancel);
  EXPECT_EQ(cancel, !c.accepted);
  EXPECT_EQ(messages.size(), c.accepted ? 0u : 1u);
  if (!c.accepted) {
    EXPECT_EQ(box->selectedText(), c.text);
  }
}

// Address limits are 1 to 247 and port limits 1 to 255; each edge is tried on both sides, plus one
// non-numeric text.
INSTANTIATE_TEST_SUITE_P(Limits, BoxValidationTest,
                         ::testing::Values(BoxCase{false, "0", false}, BoxCase{false, "1", true},
                                           BoxCase{false, "247", true},
                                           BoxCase{false, "248", false},
                                           BoxCase{false, "abc", false},
                                           BoxCase{true, "0", false}, BoxCase{true, "255", true},
                                           BoxCase{true, "256", false}));

// The baud click must not be taken either. An invalid address refuses the whole OK, not just the
// address.
TEST_F(LinkSettingsDialogTest, ApplyTakesNothingWhileABoxHoldsNoValidAddress) {
  StartWindow();
  FormCommunications* f = Open();
  f->txtAddress->setText("0");
  f->OptionBaud[0]->click();
  f->OKButton->click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(window->ModbusAddress, 1);
  EXPECT_EQ(window->BaudRateCode, 4);
  EXPECT_NE(window->CommunicationsWindow(), nullptr) << "stays open to correct the box";
}

// Texts that are no number within a box's limits, as typed into either box: the warning,
// and nothing reaches the main window's settings or the Modbus master. Run in the test's
// own locale and again, by the test after it, under a locale whose decimal point is ",".
TEST_F(LinkSettingsDialogTest, OkWithATextThatIsNoNumberSetsNothing) {
  // In the child run this confirms that the decimal comma locale really took effect; otherwise the
  // comma cases would prove nothing new.
  if (qEnvironmentVariableIsSet("DRAVIX_TEST_DECIMAL_COMMA")) {
    ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
  }
  StartWindow();
  FormCommunications* f = Open();
  ASSERT_NE(f, nullptr);
  const char* const refused[] = {"nan", "NaN", "inf", "-inf", "+inf", "1e999", "1e2", "2,5",
                                 "1,000", "", "   ", "+", "-", "- 5", "-5", "0x10", "5 5"};
  // Each case first resets both boxes to valid values (port 2, address 9) and then spoils one.
  // Exactly one warning is therefore expected, and it must name the spoiled box.
  for (const bool portBox : {false, true}) {
    for (const char* text : refused) {
      SCOPED_TRACE(testing::Message() << (portBox ? "port" : "address") << " '" << text << "'");
      messages.clear();
      f->txtPort->setText(QStringLiteral("2"));
      f->txtAddress->setText(QStringLiteral("9"));
      (portBox ? f->txtPort : f->txtAddress)->setText(QString::fromLatin1(text));
      f->OptionBaud[2]->click();
      f->OKButton->click();
      EXPECT_EQ(messages.size(), 1u);
      if (!messages.empty()) {
        EXPECT_EQ(messages[0].Prompt,
                  portBox ? QStringLiteral("Please enter a numeric value between\r\n1 and 255 for Com Port.")
                          : QStringLiteral("Please enter a numeric value between\r\n1 and 247 for Modbus Address."));
      }
      // These are the start values: no case in the loop is ever accepted, so the values set before
      // the loop must survive every case.
      EXPECT_EQ(window->CommPort, 1);
      EXPECT_EQ(window->ModbusAddress, 1);
      EXPECT_EQ(window->BaudRateCode, 4);
      EXPECT_EQ(window->Mbaxp1()->ComPort(), 1);
      EXPECT_EQ(window->Mbaxp1()->BaudRate(), window->GetMbaxpBaudRate(4));
      ASSERT_EQ(f, window->CommunicationsWindow()) << "stays open to correct the box";
    }
  }
  // What passes is what is used: signs, blanks, and a fraction rounded half to even.
  const struct {
    const char* port;
    const char* address;
    int16_t commPort, modbusAddress;
  } accepted[] = {{"+3", " 12 ", 3, 12}, {"2.5", "246.5", 2, 246}, {"3.5", "1.5", 4, 2}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(testing::Message() << c.port << " / " << c.address);
    messages.clear();
    f->txtPort->setText(QString::fromLatin1(c.port));
    f->txtAddress->setText(QString::fromLatin1(c.address));
    f->ApplyButton->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->CommPort, c.commPort);
    EXPECT_EQ(window->ModbusAddress, c.modbusAddress);
    EXPECT_EQ(window->Mbaxp1()->ComPort(), c.commPort);
  }
}

TEST_F(LinkSettingsDialogTest, OkWithATextThatIsNoNumberSetsNothingUnderADecimalCommaLocale) {
  // The locale is read when the program starts: the test above runs again in a process of
  // its own whose locale writes 2.5 as "2,5".
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  env.insert(QStringLiteral("DRAVIX_TEST_DECIMAL_COMMA"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // Reruns the test binary itself, filtered to the test above, with LC_ALL set to a German locale
  // and the marker variable set.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=LinkSettingsDialogTest.OkWithATextThatIsNoNumberSetsNothing")});
  ASSERT_TRUE(child.waitForFinished(120000)) << "the test under a decimal comma did not end";
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // Checking for the PASSED line catches a filter that matched no test, because such a run also
  // exits with code 0.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

// The port box is disabled while online. Three changed settings yield three writes, namely
// address, baud code and parity code, which are then read back as tags 134, 135 and 136.
TEST_F(LinkSettingsDialogTest, OnlineApplyWritesTheControllerAndTheLinkFollows) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  FormCommunications* f = Open();
  EXPECT_FALSE(f->txtPort->isEnabled());
  const size_t from = outcomes.size();
  f->OptionBaud[2]->click();
  f->OptionParityStop[2]->click();
  f->txtAddress->setText("5");
  f->ApplyButton->click();
  // Each write waited for the one before and its follow-up.
  ASSERT_TRUE(PumpUntil([&] { return WritesSince(from) == 3; }));
  // Besides the completed writes, the main window must have taken the new address before its line
  // settings are checked.
  ASSERT_TRUE(PumpUntil([&] { return window->ModbusAddress == 5; }));
  EXPECT_EQ(window->BaudRateCode, 2);
  EXPECT_EQ(window->ParityStopCode, 2);
  EXPECT_EQ(window->StatusPanelText(4), "9600,E,8,1");
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(134), 5);
  EXPECT_EQ(DX().ParamValue(135), 2);
  EXPECT_EQ(DX().ParamValue(136), 2);
  EXPECT_EQ(window->NoResponseCount, 0);
  EXPECT_TRUE(messages.empty());
}

// Apply with unchanged values sends no write. A full refresh gives any write time to appear among
// the outcomes.
TEST_F(LinkSettingsDialogTest, OnlineApplyOfTheHeldSettingsSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  FormCommunications* f = Open();
  const size_t from = outcomes.size();
  f->ApplyButton->click();
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(WritesSince(from), 0u);
}

// Each refused address text blocks the whole Apply: the baud click is not written either, so both
// controller tags and both main window codes keep 1 and 4.
TEST_F(LinkSettingsDialogTest, OnlineATextThatIsNoAddressWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  FormCommunications* f = Open();
  ASSERT_NE(f, nullptr);
  for (const char* text : {"nan", "inf", "1e999", "2,5", "0", "   "}) {
    SCOPED_TRACE(text);
    messages.clear();
    const size_t from = outcomes.size();
    f->txtAddress->setText(QString::fromLatin1(text));
    f->OptionBaud[2]->click();
    f->ApplyButton->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Prompt,
              QStringLiteral("Please enter a numeric value between\r\n1 and 247 for Modbus Address."));
    ASSERT_TRUE(WaitRefresh());
    EXPECT_EQ(WritesSince(from), 0u);
    EXPECT_EQ(DX().ParamValue(ClassDravix::TagNodeAddress), 1);
    EXPECT_EQ(DX().ParamValue(ClassDravix::TagBaudCode), 4);
    EXPECT_EQ(window->ModbusAddress, 1);
    EXPECT_EQ(window->BaudRateCode, 4);
  }
}

// Only changed settings are written, so exactly one write goes out and the baud code stays at 4.
TEST_F(LinkSettingsDialogTest, OnlineOnlyTheAddressChangedWritesOnlyTheAddress) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  FormCommunications* f = Open();
  const size_t from = outcomes.size();
  f->txtAddress->setText("5");
  f->ApplyButton->click();
  ASSERT_TRUE(PumpUntil([&] { return window->ModbusAddress == 5; }));
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(WritesSince(from), 1u);
  EXPECT_EQ(window->BaudRateCode, 4);
}

// On a model 4 reached through its second port, the baud code goes to tag 140 and tag 135 keeps
// its preset value 4.
TEST_F(LinkSettingsDialogTest, OnlineSecondPortOfModel4WritesItsOwnCodes) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "4", "--port-id", "1"}));
  FormCommunications* f = Open();
  f->OptionBaud[3]->click();
  f->ApplyButton->click();
  ASSERT_TRUE(PumpUntil([&] { return window->BaudRateCode == 3; }));
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(140), 3);
  EXPECT_EQ(DX().ParamValue(135), 4) << "the first port's code is left alone";
}

// Tag 144 names the controller's port only on model 4; elsewhere it is a test level, and
// the first port's codes are written whatever it holds.
struct FirstPortCase {
  const char* name;
  QStringList simOptions;
  // A value of 2500 on model 1 is a test level, not a port id.
  int32_t tag144;  // assigned once online; -1 leaves it alone
};

class DialogFirstPortTest : public LinkSettingsDialogTest,
                            public ::testing::WithParamInterface<FirstPortCase> {};

// The write of tag 144 is awaited first so that its outcome lands before the second port's code is
// captured and before the dialog writes. The test checks that only the first port's baud tag
// changes.
TEST_P(DialogFirstPortTest, ApplyWritesTheFirstPortsCodes) {
  const FirstPortCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Online(c.simOptions));
  if (c.tag144 >= 0) {
    const size_t from = outcomes.size();
    DX().SetParamValue(ClassDravix::TagPortId, c.tag144);
    ASSERT_EQ(WaitOutcome(0, from), 0);
  }
  const int32_t secondBaud = DX().ParamValue(ClassDravix::TagBaudCode2);
  FormCommunications* f = Open();
  f->OptionBaud[3]->click();
  f->ApplyButton->click();
  ASSERT_TRUE(PumpUntil([&] { return window->BaudRateCode == 3; }));
  ASSERT_TRUE(WaitRefresh());
  EXPECT_EQ(DX().ParamValue(ClassDravix::TagBaudCode), 3);
  EXPECT_EQ(DX().ParamValue(ClassDravix::TagBaudCode2), secondBaud);
  EXPECT_EQ(window->StatusPanelText(4), "19200,N,8,2");
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, DialogFirstPortTest,
    ::testing::Values(FirstPortCase{"Model1TestLevelIn144", {"--model", "1"}, 2500},
                      FirstPortCase{"Model4OnItsFirstPort", {"--model", "4", "--port-id", "0"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The device answers only as slave 9 while the window polls address 1, so the probe gets no reply
// until Apply sets address 9.
TEST_F(LinkSettingsDialogTest, ApplyWhileStillProbingReconnectsAtTheNewSettings) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // the probe times out
  // The device answers as slave 9 only: the link probes without an answer.
  ASSERT_TRUE(StartSim({"--model", "2", "--address", "9"}));
  StartWindow();
  GoOnline("Read");
  ASSERT_TRUE(PumpUntil([&] { return window->NoResponseCount >= 1; }));
  FormCommunications* f = Open();
  f->txtAddress->setText("9");
  // Armed before the click, because reconnecting at the new settings asks the read/write question
  // again while Apply runs.
  AnswerQuestion("Read");
  f->ApplyButton->click();
  EXPECT_TRUE(questionAsked) << "going online again asks again";
  EXPECT_EQ(window->ModbusAddress, 9);
  ASSERT_TRUE(WaitPolling());
  EXPECT_EQ(DX().Model(), 2);
}

// Going offline enables the port box of the dialog already open within 5 s, without reopening it.
TEST_F(LinkSettingsDialogTest, ThePortBoxFollowsTheLinkState) {
  ASSERT_NO_FATAL_FAILURE(Online({"--model", "2"}));
  FormCommunications* f = Open();
  EXPECT_FALSE(f->txtPort->isEnabled());
  window->GoOffline();
  EXPECT_TRUE(PumpUntil([&] { return f->txtPort->isEnabled(); }, 5s));
}

}  // namespace
