#include "mainwindow/FormCommunications.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <optional>
#include <utility>

#include "mainwindow/MDIFormMain.h"
#include "model/TextBoxFunctions.h"
#include "platform/ChildWindow.h"
#include "platform/Twips.h"

namespace {

struct BoxLimits {
  const char* fieldName;
  int32_t min, max;
};
constexpr BoxLimits kPortLimits{"Com Port", 1, 255};
constexpr BoxLimits kAddressLimits{"Modbus Address", 1, 247};

// The box's number as a 16-bit integer, rounded half to even, when it holds a number within
// its limits: read once, so the number checked is the number used. Otherwise the warning is
// shown, the box's text selected and the focus left in it.
std::optional<int16_t> BoxNumber(QLineEdit* box, const BoxLimits& limits) {
  if (const auto value = TextBoxFunctions::NumericEntry(
          box, QString::fromLatin1(limits.fieldName), limits.min, limits.max))
    return int16_t(std::nearbyint(*value));
  TextBoxFunctions::SelectAllText(box);
  box->setFocus();
  return std::nullopt;
}

}  // namespace

FormCommunications::FormCommunications(MDIFormMain& main, QWidget* parent)
    : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("FormCommunications"));
  setWindowTitle(QStringLiteral("Communications"));

  lblPort = new QLabel(QStringLiteral("Com Port:"), this);
  Twips::Place(lblPort, 1080, 120, 735, 255);
  txtPort = new QLineEdit(QStringLiteral("1"), this);
  txtPort->setObjectName(QStringLiteral("txtPort"));
  txtPort->setToolTip(QStringLiteral("The PC com port that this software should use"));
  Twips::Place(txtPort, 2040, 120, 855, 285);
  lblAddress = new QLabel(QStringLiteral("Modbus Address:"), this);
  Twips::Place(lblAddress, 480, 480, 1455, 255);
  txtAddress = new QLineEdit(QStringLiteral("1"), this);
  txtAddress->setObjectName(QStringLiteral("txtAddress"));
  txtAddress->setToolTip(QStringLiteral("The Modbus Address of the slave unit (P134)"));
  Twips::Place(txtAddress, 2040, 480, 855, 285);

  FrameBaud = new QGroupBox(QStringLiteral("Baud Rate"), this);
  FrameBaud->setToolTip(QStringLiteral("Baud Rate"));
  Twips::Place(FrameBaud, 120, 960, 1935, 1575);
  BuildOptions(FrameBaud, "OptionBaud", {"2400", "4800", "9600", "19200", "38400"}, 240, 240,
               1455, 4, OptionBaud, &FormCommunications::OptionBaud_Click);

  FrameParityStop = new QGroupBox(QStringLiteral("Parity/Data/Stop Bits"), this);
  FrameParityStop->setToolTip(QStringLiteral("Parity, Data, & Stop Bits"));
  Twips::Place(FrameParityStop, 2160, 960, 2415, 1575);
  BuildOptions(FrameParityStop, "OptionParityStop", {"N,8,1", "N,8,2", "E,8,1", "O,8,1"}, 120,
               360, 2055, 1, OptionParityStop, &FormCommunications::OptionParityStop_Click);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  OKButton->setToolTip(QStringLiteral("Apply changes and close window"));
  Twips::Place(OKButton, 5040, 120, 1215, 375);
  ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
  ApplyButton->setToolTip(QStringLiteral("Apply changes"));
  Twips::Place(ApplyButton, 5040, 600, 1215, 375);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setToolTip(QStringLiteral("Discard changes and close window"));
  CancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
  Twips::Place(CancelButton, 5040, 1080, 1215, 375);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

  Label1 = new QLabel(
      QStringLiteral("For communications to be established, the PC settings and the Dravix "
                     "settings must match. Below is the required Dravix communication settings "
                     "for the current PC selections above."),
      this);
  Label1->setWordWrap(true);
  Twips::Place(Label1, 240, 2640, 5895, 615);

  sbCommunications = new QStatusBar(this);
  sbCommunications->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) sbCommunications->addWidget(new QLabel(sbCommunications), 1);
  Twips::Place(sbCommunications, 0, 3705 - 375, 6465, 375);
  Twips::SetClientSize(this, 6465, 3705);

  txtPort->installEventFilter(this);
  txtAddress->installEventFilter(this);
  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  Form_Load();
  Timer1->start();
}

template <size_t N>
void FormCommunications::BuildOptions(QGroupBox* frame, const char* name,
                                      const std::array<const char*, N>& captions, int left,
                                      int top, int width, size_t defaultIndex,
                                      std::array<QRadioButton*, N>& options,
                                      void (FormCommunications::*click)(int16_t)) {
  for (size_t i = 0; i < N; ++i) {
    auto* option = new QRadioButton(QString::fromLatin1(captions[i]), frame);
    option->setObjectName(QString::fromLatin1(name) + QString::number(i));
    Twips::Place(option, left, top + 240 * int(i), width, 255);
    // Selected by the user or by the load, the button records its index as the chosen code.
    connect(option, &QRadioButton::toggled, this, [this, click, i](bool on) {
      if (on) (this->*click)(int16_t(i));
    });
    options[i] = option;
  }
  QFont bold = options[defaultIndex]->font();
  bold.setBold(true);
  options[defaultIndex]->setFont(bold);
  options[defaultIndex]->setToolTip(QStringLiteral("Default"));
}

void FormCommunications::Form_Load() {
  if (main_.Mbaxp1()->PortOpen()) txtPort->setEnabled(false);
  txtPort->setText(QString::number(main_.CommPort));
  txtAddress->setText(QString::number(main_.ModbusAddress));
  // A code without a button selects none and is kept as the chosen code.
  chosenBaudCode_ = main_.BaudRateCode;
  chosenParityStopCode_ = main_.ParityStopCode;
  if (main_.BaudRateCode >= 0 && main_.BaudRateCode < int16_t(OptionBaud.size()))
    OptionBaud[size_t(main_.BaudRateCode)]->setChecked(true);
  if (main_.ParityStopCode >= 0 && main_.ParityStopCode < int16_t(OptionParityStop.size()))
    OptionParityStop[size_t(main_.ParityStopCode)]->setChecked(true);
}

void FormCommunications::OptionBaud_Click(int16_t Index) { chosenBaudCode_ = Index; }

void FormCommunications::OptionParityStop_Click(int16_t Index) { chosenParityStopCode_ = Index; }

void FormCommunications::Timer1_Timer() { txtPort->setEnabled(!main_.Mbaxp1()->PortOpen()); }

void FormCommunications::txtPort_Validate(bool& Cancel) {
  Cancel = !BoxNumber(txtPort, kPortLimits);
}

void FormCommunications::txtAddress_Validate(bool& Cancel) {
  Cancel = !BoxNumber(txtAddress, kAddressLimits);
}

bool FormCommunications::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == txtPort || watched == txtAddress)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = focusWidget();
    // A message box or another window taking the focus is no leaving of the box; OK and
    // Apply check the boxes themselves and Cancel discards them.
    const bool leaving = reason != Qt::ActiveWindowFocusReason &&
                         reason != Qt::PopupFocusReason && next != OKButton &&
                         next != ApplyButton && next != CancelButton;
    if (leaving) {
      bool cancel = false;
      if (watched == txtPort) txtPort_Validate(cancel);
      else txtAddress_Validate(cancel);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FormCommunications::ApplyButton_Click() { Apply(); }

bool FormCommunications::Apply() {
  // Nothing that is no port or no slave address reaches the link or the controller: an
  // address of 0 written to the controller would leave it answering no one. The port box is
  // read also while it is disabled, since its number is taken either way.
  const auto port = BoxNumber(txtPort, kPortLimits);
  if (!port) return false;
  const auto address = BoxNumber(txtAddress, kAddressLimits);
  if (!address) return false;
  main_.CommPort = *port;
  if (main_.Mbaxp1()->PortOpen() && main_.DX.Model() != 0) ApplyToController(*address);
  else ApplyToPc(*address);
  return true;
}

void FormCommunications::ApplyToController(int16_t address) {
  ClassDravix& DX = main_.DX;
  const bool firstPort =
      DX.ParamValue(ClassDravix::TagPortId) == 0 || DX.ParamValue(ClassDravix::TagModelCode) != 4;
  const std::pair<int16_t, int32_t> writes[] = {
      {firstPort ? ClassDravix::TagBaudCode : ClassDravix::TagBaudCode2, chosenBaudCode_},
      {firstPort ? ClassDravix::TagParityStopCode : ClassDravix::TagParityStopCode2,
       chosenParityStopCode_},
      {ClassDravix::TagNodeAddress, address},
  };
  // Each assignment waits for the write before it, so the main window has followed the
  // earlier setting by the time the next one is sent. One that found its parameter set
  // replaced while it waited went nowhere: the rest belong to that set too and go nowhere
  // either, rather than into the set that took its place.
  const uint32_t table = DX.TableGeneration();
  for (const auto& [tag, value] : writes) {
    DX.SetParamValue(tag, value);
    if (DX.TableGeneration() != table) return;
  }
}

void FormCommunications::ApplyToPc(int16_t address) {
  Mbaxp* link = main_.Mbaxp1();
  link->SetComPort(main_.CommPort);
  main_.BaudRateCode = chosenBaudCode_;
  main_.ParityStopCode = chosenParityStopCode_;
  main_.ModbusAddress = address;
  link->SetBaudRate(main_.GetMbaxpBaudRate(main_.BaudRateCode));
  link->SetParity(main_.GetMbaxpParity(main_.ParityStopCode));
  link->SetStopBits(main_.GetMbaxpStopBits(main_.ParityStopCode));
  main_.UpdateStatusBarPanels();
  if (link->PortOpen()) {
    main_.GoOffline();
    bool readFlag = false;
    main_.GoOnline(readFlag);
  }
}

void FormCommunications::OKButton_Click() {
  // A box left invalid keeps the window open with the focus in that box.
  if (Apply()) Unload();
}

void FormCommunications::CancelButton_Click() { Unload(); }

void FormCommunications::Unload() { ChildWindow::Unload(this); }
