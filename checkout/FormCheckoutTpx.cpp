/*
 * Builds and runs the second hardware's checkout window. Its controls sit directly on the window,
 * with no enclosing group box. It has four voltage, two current and two frequency input columns,
 * four digital input lamps, four analog output groups and four relay switches. The relay images
 * and output groups are handed to CheckoutWindow::Connect. Refresh copies one TpxCheckout::View
 * into the controls, and AssignLevel and ToggleOutput forward to TpxCheckout's writes. It
 * overrides neither OuterSize nor OpeningWrites, so the base class's versions apply.
 */
#include "checkout/FormCheckoutTpx.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "checkout/PictureBox.h"
#include "checkout/TpxCheckout.h"
#include "platform/Twips.h"

namespace {

using CheckoutControls::CountPoints;
using CheckoutControls::HeadingPoints;

// This is the client area only; no outer size is overridden here.
constexpr double kClientWidth = 11370, kClientHeight = 9525;
// At 12 points, half the base window's readout size, eight narrow readouts fit across one row.
constexpr double kValuePoints = 12;

// Input numbers are one-based, so Number(0) gives "1".
QString Number(size_t i) { return QString::number(i + 1); }

// "(tag) name" of a status indicator, as the parameter is named in the controller's map.
QString Tip(int16_t tag, const char* name, size_t i) {
  // The inner arg fills the name first: Tip(34, "Voltage Input %1 Status", 0) gives "(34) Voltage
  // Input 1 Status".
  return QStringLiteral("(%1) %2").arg(tag).arg(QString::fromLatin1(name).arg(i + 1));
}

}  // namespace

FormCheckoutTpx::FormCheckoutTpx(ClassDravix& dx, QWidget* parent)
    : CheckoutWindow(dx, TpxCheckout::kHardware, parent) {
  setObjectName(QStringLiteral("FormCheckoutTpx"));
  Twips::SetClientSize(this, kClientWidth, kClientHeight);
  // Coordinates below are relative to the window's own client area.
  QWidget* w = this;

  // Three horizontal rules lie below the input columns, the analog outputs and the relays.
  Line[0] = CheckoutControls::Line(w, 600, 3735, 10800, 3735);
  Line[1] = CheckoutControls::Line(w, 600, 5640, 11040, 5640);
  Line[2] = CheckoutControls::Line(w, 600, 7560, 11040, 7560);
  // The two vertical dividers at x 5160 and 7920 split the voltage, current and frequency columns;
  // for example the last voltage bar ends at 4080 + 495 = 4575.
  Line[3] = CheckoutControls::Line(w, 5160, 120, 5160, 3480);
  Line[4] = CheckoutControls::Line(w, 7920, 120, 7920, 3600);

  // Voltage inputs.
  lblAin[4] = CheckoutControls::Label(w, QStringLiteral("Voltage Inputs"), {840, 240, 3735, 375},
                                      HeadingPoints, true);
  // Each volts label is 240 left of its 495-wide bar and 975 wide, so both share a centre: 840 +
  // 247 = 600 + 487.
  const double ainLefts[4] = {840, 1920, 3000, 4080}, voltsLefts[4] = {600, 1680, 2760, 3840};
  for (size_t i = 0; i < 4; ++i) {
    lblAin[i] = CheckoutControls::Label(w, Number(i), {ainLefts[i], 720, 495, 255}, CountPoints, true);
    pbAin[i] = CheckoutControls::Bar(w, {ainLefts[i], 1080, 495, 1815}, 0, TpxCheckout::AinBarMax);
    // "4095" is placeholder text until the first Refresh.
    lblAinStatus[i] = CheckoutControls::Label(w, QStringLiteral("4095"), {ainLefts[i], 2880, 495, 255},
                                              CountPoints, false);
    lblAinStatus[i]->setToolTip(Tip(TpxCheckout::TagTpxAinStatus[i], "Voltage Input %1 Status", i));
    lblAinVolts[i] = CheckoutControls::Label(w, QStringLiteral("10.00 V"),
                                             {voltsLefts[i], 3240, 975, 255}, kValuePoints, true);
  }

  // Current inputs.
  lblAin[5] = CheckoutControls::Label(w, QStringLiteral("Current Inputs"), {5520, 240, 2055, 375},
                                      HeadingPoints, true);
  // The current columns use the same centring as the voltage columns: 5760 + 247 = 5520 + 487.
  const double cinLefts[2] = {5760, 6840}, maLefts[2] = {5520, 6600};
  for (size_t i = 0; i < 2; ++i) {
    lblCin[i] = CheckoutControls::Label(w, Number(i), {cinLefts[i], 720, 495, 255}, CountPoints, true);
    pbCin[i] = CheckoutControls::Bar(w, {cinLefts[i], 1080, 495, 1815}, 0, TpxCheckout::CinBarMax);
    lblCinStatus[i] = CheckoutControls::Label(w, QStringLiteral("4092"), {cinLefts[i], 2880, 495, 255},
                                              CountPoints, false);
    lblCinStatus[i]->setToolTip(Tip(TpxCheckout::TagTpxCinStatus[i], "Current Input %1 Status", i));
    lblCinMa[i] = CheckoutControls::Label(w, QStringLiteral("20.0mA"), {maLefts[i], 3240, 975, 255},
                                          kValuePoints, true);
  }

  // Frequency inputs.
  lblAin[6] = CheckoutControls::Label(w, QStringLiteral("Freq Inputs"), {8760, 240, 1815, 375},
                                      HeadingPoints, true);
  // Hertz labels are 1215 wide, starting 360 left of their bars.
  const double finLefts[2] = {8760, 10080}, hertzLefts[2] = {8400, 9720};
  for (size_t i = 0; i < 2; ++i) {
    lblFin[i] = CheckoutControls::Label(w, Number(i), {finLefts[i], 720, 495, 255}, CountPoints, true);
    pbFin[i] = CheckoutControls::Bar(w, {finLefts[i], 1080, 495, 1815}, 0, TpxCheckout::FinBarMax);
    lblFinHertz[i] = CheckoutControls::Label(w, QStringLiteral("40000 Hz"),
                                             {hertzLefts[i], 3240, 1215, 375}, kValuePoints, true);
  }

  // Digital inputs.
  const double dinLefts[4] = {1920, 3960, 6000, 8040}, lampLefts[4] = {2280, 4320, 6360, 8520};
  // The lamps are 1140 square and sit to the right of each heading's left edge.
  for (size_t i = 0; i < 4; ++i) {
    lblDin[i] = CheckoutControls::Label(w, QStringLiteral("Digital Input %1").arg(i + 1),
                                        {dinLefts[i], 3840, 1815, 375}, HeadingPoints, true);
    imgDigIn[i] = CheckoutControls::Image(w, {lampLefts[i], 4320, 1140, 1140});
  }

  // Analog outputs.
  const QStringList withCurrent = {QStringLiteral("-10.0V/0mA"), QStringLiteral("-5.0V/5mA"),
                                   QStringLiteral("0.0V/10mA"), QStringLiteral("+5.0V/15mA"),
                                   QStringLiteral("+10.0V/20mA")};
  // Outputs 3 and 4 get voltage-only captions; outputs 1 and 2 also show the current level.
  const QStringList voltageOnly = {QStringLiteral("-10.0V"), QStringLiteral("-5.0V"),
                                   QStringLiteral("0.0V"), QStringLiteral("+5.0V"),
                                   QStringLiteral("+10.0V")};
  const double aoutLefts[4] = {600, 3240, 5880, 8520};
  std::vector<CheckoutControls::AoutGroup> groups;
  // The text box is stored as soon as its group exists, since txtAOut is an array that matches the
  // loop index.
  for (size_t n = 0; n < 4; ++n) {
    groups.push_back(CheckoutControls::MakeAoutGroup(
        w, QStringLiteral("Analog Output %1").arg(n + 1), {{aoutLefts[n], 5760, 2535, 1695}, 240, 1560},
        n < 2 ? withCurrent : voltageOnly, Tip(TpxCheckout::TagTpxAout[n], "Analog Output %1 Level", n)));
    txtAOut[n] = groups[n].Text;
  }
  // The frames, option arrays and Next buttons go to named members, while txtAOut was already
  // filled in the loop.
  FrameAOut1 = groups[0].Frame;
  FrameAOut2 = groups[1].Frame;
  FrameAOut3 = groups[2].Frame;
  FrameAOut4 = groups[3].Frame;
  OptionAout1 = groups[0].Option;
  OptionAout2 = groups[1].Option;
  OptionAout3 = groups[2].Option;
  OptionAout4 = groups[3].Option;
  CommandAout1Next = groups[0].Next;
  CommandAout2Next = groups[1].Next;
  CommandAout3Next = groups[2].Next;
  CommandAout4Next = groups[3].Next;

  // Relay outputs.
  const double routLefts[4] = {1080, 3600, 6120, 8640}, relayLefts[4] = {1440, 4080, 6600, 9120},
               textLefts[4] = {2640, 5400, 7920, 10440};
  // Each relay gets a heading, a switch image and a state box, all at the same index i.
  for (size_t i = 0; i < 4; ++i) {
    lblRout[i] = CheckoutControls::Label(w, QStringLiteral("Relay Output %1").arg(i + 1),
                                         {routLefts[i], 7680, 1935, 375}, HeadingPoints, true);
    imgRelOut[i] = CheckoutControls::Image(w, {relayLefts[i], 8160, 1140, 1140});
    txtROut[i] = CheckoutControls::StatusBox(w, {textLefts[i], 9000, 375, 285},
                                             Tip(TpxCheckout::TagTpxRelOut[i], "Relay Output %1 State", i));
  }

  // All four relay images are passed as the switches in relay order, after every control exists.
  Connect(groups, {imgRelOut.begin(), imgRelOut.end()});
}

FormCheckoutTpx::~FormCheckoutTpx() = default;

// Each loop is bounded by its control array's size, which matches the View's array of the same
// field: 4, 2, 2, 4, 4 and 4.
void FormCheckoutTpx::Refresh() {
  const TpxCheckout::View v = TpxCheckout::Read(DX);
  for (size_t i = 0; i < lblAinVolts.size(); ++i) {
    CheckoutControls::ShowText(lblAinVolts[i], v.AinVolts[i]);
    CheckoutControls::ShowText(lblAinStatus[i], v.AinStatus[i]);
    pbAin[i]->setValue(v.AinBar[i]);
  }
  for (size_t i = 0; i < lblCinMa.size(); ++i) {
    CheckoutControls::ShowText(lblCinMa[i], v.CinMa[i]);
    CheckoutControls::ShowText(lblCinStatus[i], v.CinStatus[i]);
    pbCin[i]->setValue(v.CinBar[i]);
  }
  for (size_t i = 0; i < lblFinHertz.size(); ++i) {
    CheckoutControls::ShowText(lblFinHertz[i], v.FinHertz[i]);
    pbFin[i]->setValue(v.FinBar[i]);
  }
  for (size_t i = 0; i < imgDigIn.size(); ++i) ShowPicture(imgDigIn[i], v.DigIn[i]);
  // The analog output boxes show the level parameter's count, not a formatted value.
  for (size_t i = 0; i < txtAOut.size(); ++i) CheckoutControls::ShowText(txtAOut[i], v.Aout[i]);
  for (size_t i = 0; i < imgRelOut.size(); ++i) {
    ShowPicture(imgRelOut[i], v.RelOut[i]);
    CheckoutControls::ShowText(txtROut[i], v.ROut[i]);
  }
}

// Output is 1 to 4, and out-of-range values are ignored inside TpxCheckout::AnalogOption.
void FormCheckoutTpx::AssignLevel(int Output, int Index) { TpxCheckout::AnalogOption(DX, Output, Index); }

// Index is 0 to 3, and out-of-range values are ignored inside TpxCheckout::RelayClick.
void FormCheckoutTpx::ToggleOutput(int Index) { TpxCheckout::RelayClick(DX, Index); }
