/*
 * Builds and runs the base hardware's checkout window. The constructor lays out all controls
 * inside the group box Frame1: the analog and frequency readouts with their bars, the four digital
 * input lamps, three analog output groups and two digital output images with their status boxes.
 * It then hands the output groups and images to CheckoutWindow::Connect. Refresh copies one
 * BaseCheckout::View, read from DX, into those controls. OpeningWrites, AssignLevel and
 * ToggleOutput only forward to the matching BaseCheckout writes on the same DX.
 */
#include "checkout/FormCheckout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "checkout/BaseCheckout.h"
#include "checkout/PictureBox.h"
#include "platform/ChildWindow.h"
#include "platform/Twips.h"

namespace {

using CheckoutControls::HeadingPoints;

// The window's outer size, frame included. Until the opening finds the frame the window
// really has, its client area assumes a caption of 375 twips and a one-pixel border.
constexpr double kOuterWidth = 10620, kOuterHeight = 10260;
// kBorder is the one-pixel border of the comment above, in the same units as the outer size.
constexpr double kCaptionHeight = 375, kBorder = 15;
// The client width drops one border on each side: 10620 - 2 * 15 = 10590.
constexpr double kClientWidth = kOuterWidth - 2 * kBorder;
// The client height drops the caption and both borders: 10260 - 375 - 30 = 9855.
constexpr double kClientHeight = kOuterHeight - kCaptionHeight - 2 * kBorder;

// The point size of the large volts and hertz readouts; the headings use HeadingPoints instead.
constexpr double kValuePoints = 24;

}  // namespace

FormCheckout::FormCheckout(ClassDravix& dx, QWidget* parent)
    : CheckoutWindow(dx, BaseCheckout::kHardware, parent) {
  setObjectName(QStringLiteral("FormCheckout"));
  // The client size is set before any child is placed, so the children's coordinates fit inside
  // the 10590 x 9855 area.
  Twips::SetClientSize(this, kClientWidth, kClientHeight);

  // Every later control is created with f (this group box) as its parent, so all the coordinates
  // below are inside the frame rather than the window.
  Frame1 = new QGroupBox(QStringLiteral("DX5200-XXX"), this);
  Twips::Place(Frame1, 120, 120, 10455, 9495);
  QWidget* f = Frame1;
  // These are three full-width rules from x 120 to 10320, dividing the inputs, digital inputs,
  // analog outputs and digital outputs; lineYs has one y for each of the three elements of Line.
  const double lineYs[3] = {2290, 4920, 6840};
  for (size_t i = 0; i < Line.size(); ++i)
    Line[i] = CheckoutControls::Line(f, 120, lineYs[i], 10320, lineYs[i]);

  // Inputs.
  lblAin[0] = CheckoutControls::Label(f, QStringLiteral("Analog Input 1"), {600, 600, 2055, 375},
                                      HeadingPoints, false);
  // lblAin holds three headings here: the two analog inputs and, in slot 2, the frequency input.
  lblAin[1] = CheckoutControls::Label(f, QStringLiteral("Analog Input 2"), {3840, 600, 2055, 375},
                                      HeadingPoints, false);
  lblAin[2] = CheckoutControls::Label(f, QStringLiteral("Freq Input"), {7320, 600, 1455, 375},
                                      HeadingPoints, false);
  // Each bar stands to the right of its own volts readout, for example input 1 at x 720 and its
  // bar at x 2760.
  const double ainLefts[2] = {720, 3960}, barLefts[2] = {2760, 5880};
  for (size_t i = 0; i < 2; ++i) {
    lblAinVolts[i] = CheckoutControls::Label(f, QStringLiteral("12.00 V"),
                                             {ainLefts[i], 1080, 1815, 615}, kValuePoints, true);
    // The bar's range is fixed at 0 to BaseCheckout::AinBarMax; Refresh sets only its value, from
    // View::AinBar.
    pbAin[i] = CheckoutControls::Bar(f, {barLefts[i], 240, 495, 1815}, 0, BaseCheckout::AinBarMax);
    // The status label starts empty and is filled by the first Refresh; its tooltip names the tag,
    // such as "(tag) Analog Input 1 Status" with the tag from TagAinStatus[0].
    lblAinStatus[i] = CheckoutControls::Label(f, QString(), {barLefts[i], 2040, 495, 255},
                                              CheckoutControls::CountPoints, false);
    lblAinStatus[i]->setToolTip(QStringLiteral("(%1) Analog Input %2 Status")
                                    .arg(BaseCheckout::TagAinStatus[i])
                                    .arg(i + 1));
  }
  // "40000 Hz" is only placeholder text until the first Refresh replaces it.
  lblFinHertz = CheckoutControls::Label(f, QStringLiteral("40000 Hz"), {6960, 1080, 2175, 615},
                                        kValuePoints, true);
  pbFin = CheckoutControls::Bar(f, {9120, 240, 495, 1815}, 0, BaseCheckout::FinBarMax);

  // Digital inputs.
  const double dinLefts[4] = {1200, 3240, 5280, 7320};
  // Each digital input's heading and lamp image share one left edge from dinLefts.
  for (size_t i = 0; i < 4; ++i) {
    lblDin[i] = CheckoutControls::Label(f, QStringLiteral("Digital Input %1").arg(i + 1),
                                        {dinLefts[i], 2400, 1815, 375}, HeadingPoints, true);
    imgDigIn[i] = CheckoutControls::Image(f, {dinLefts[i], 2880, 1875, 1860});
  }

  // Analog outputs.
  const QStringList fullScale = {QStringLiteral("0.0V/0mA"), QStringLiteral("2.5V/5mA"),
                                 QStringLiteral("5.0V/10mA"), QStringLiteral("7.5V/15mA"),
                                 QStringLiteral("10.0V/20mA")};
  // Only the third output uses these 0 to 5 V captions; outputs 1 and 2 get fullScale.
  const QStringList halfScale = {QStringLiteral("0.00V"), QStringLiteral("1.25V"),
                                 QStringLiteral("2.50V"), QStringLiteral("3.75V"),
                                 QStringLiteral("5.00V")};
  const double aoutLefts[3] = {840, 3840, 6840};
  std::vector<CheckoutControls::AoutGroup> groups;
  for (size_t n = 0; n < 3; ++n) {
    // Each group's frame is 2535 x 1695 at its own left and y 5040; the third group alone gets 360
    // in place of 240 in the layout's second field.
    groups.push_back(CheckoutControls::MakeAoutGroup(
        f, QStringLiteral("Analog Output %1").arg(n + 1),
        {{aoutLefts[n], 5040, 2535, 1695}, n == 2 ? 360.0 : 240.0, 1440},
        n == 2 ? halfScale : fullScale,
        QStringLiteral("(%1) Analog Output %2 Status").arg(BaseCheckout::TagAoutStatus[n]).arg(n + 1)));
  }
  // The groups' parts are copied into named members for the header's handlers and Refresh, while
  // the vector itself goes to Connect.
  FrameAOut1 = groups[0].Frame;
  FrameAOut2 = groups[1].Frame;
  FrameAOut3 = groups[2].Frame;
  OptionAout1 = groups[0].Option;
  OptionAout2 = groups[1].Option;
  OptionAout3 = groups[2].Option;
  CommandAout1Next = groups[0].Next;
  CommandAout2Next = groups[1].Next;
  CommandAout3Next = groups[2].Next;
  txtAOut1 = groups[0].Text;
  txtAOut2 = groups[1].Text;
  txtAOut3 = groups[2].Text;

  // Digital outputs.
  const double doutLefts[2] = {3000, 5520};
  for (size_t i = 0; i < 2; ++i) {
    lblDout[i] = CheckoutControls::Label(f, QStringLiteral("Digital Output %1").arg(i + 1),
                                         {doutLefts[i], 7080, 1935, 375}, HeadingPoints, true);
    imgDigOut[i] = CheckoutControls::Image(f, {doutLefts[i], 7560, 1875, 1860});
  }
  // Unlike the analog status boxes, the two digital output boxes carry fixed tag numbers in their
  // tooltips.
  txtDOut1 = CheckoutControls::StatusBox(f, {4920, 9120, 375, 285},
                                         QStringLiteral("(98) Digital Output 1 Status"));
  txtDOut2 = CheckoutControls::StatusBox(f, {7560, 9120, 375, 285},
                                         QStringLiteral("(99) Digital Output 2 Status"));
  // The Close button is also a child of the frame, and clicking it unloads the window through
  // CommandClose_Click.
  CommandClose = new QPushButton(QStringLiteral("Close"), f);
  Twips::Place(CommandClose, 8760, 7680, 1455, 495);
  connect(CommandClose, &QPushButton::clicked, this, &FormCheckout::CommandClose_Click);

  // Connect runs last because it needs every analog output group and both digital output images to
  // exist; the images are passed in output order.
  Connect(groups, {imgDigOut[0], imgDigOut[1]});
}

FormCheckout::~FormCheckout() = default;

// Gives the frame-inclusive size 10620 x 10260 defined above; the constructor derived the client
// size from the same numbers.
std::optional<QSizeF> FormCheckout::OuterSize() const { return QSizeF(kOuterWidth, kOuterHeight); }

// One read of the model makes the whole View, so every control in a refresh shows values from the
// same read.
void FormCheckout::Refresh() {
  const BaseCheckout::View v = BaseCheckout::Read(DX);
  for (size_t i = 0; i < 2; ++i) {
    CheckoutControls::ShowText(lblAinVolts[i], v.AinVolts[i]);
    CheckoutControls::ShowText(lblAinStatus[i], v.AinStatus[i]);
    pbAin[i]->setValue(v.AinBar[i]);
  }
  CheckoutControls::ShowText(lblFinHertz, v.FinHertz);
  pbFin->setValue(v.FinBar);
  // Lamp pictures go through ShowPicture; PictureBox::SetPicture skips the repaint when the
  // picture index is unchanged.
  for (size_t i = 0; i < 4; ++i) ShowPicture(imgDigIn[i], v.DigIn[i]);
  // The three analog output status boxes are separate members, so they are filled one by one
  // rather than in a loop.
  CheckoutControls::ShowText(txtAOut1, v.AoutStatus[0]);
  CheckoutControls::ShowText(txtAOut2, v.AoutStatus[1]);
  CheckoutControls::ShowText(txtAOut3, v.AoutStatus[2]);
  for (size_t i = 0; i < 2; ++i) ShowPicture(imgDigOut[i], v.DigOut[i]);
  CheckoutControls::ShowText(txtDOut1, v.DoutStatus[0]);
  CheckoutControls::ShowText(txtDOut2, v.DoutStatus[1]);
}

// This is the routing part of the opening; it points the outputs' source selectors at their test
// parameters before any level is assigned.
void FormCheckout::OpeningWrites() { BaseCheckout::OutputTestRouting(DX); }

// Output is 1 to 3 as passed by the OptionAoutN_Click handlers, and Index is the chosen option 0
// to 4.
void FormCheckout::AssignLevel(int Output, int Index) { BaseCheckout::AnalogOption(DX, Output, Index); }

// Index is the digital output's position, 0 or 1.
void FormCheckout::ToggleOutput(int Index) { BaseCheckout::DigitalOutputClick(DX, Index); }

// The window closes through ChildWindow::Unload, not QWidget::close.
void FormCheckout::CommandClose_Click() { ChildWindow::Unload(this); }
