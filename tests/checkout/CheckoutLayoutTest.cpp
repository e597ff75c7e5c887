// The checkout windows, the hardware chooser and the pictures as laid out: every control at
// its place in twips with its caption, font size, alignment and tool tip, disabled status
// boxes, vertical bars with their ranges, the refresh timer, and the chooser's result.
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "checkout/CheckoutPictures.h"
#include "checkout/FormHardwareSel.h"
#include "tests/checkout/CheckoutFixture.h"

namespace {

// One expected label: the label itself, its geometry in pixels, its text, its font size in points,
// whether it is centred, and its tool tip.
struct LabelCase {
  QLabel* label;
  QRect at;
  QString text;
  double points;  // 0: the window's size
  bool centred;
  QString tip;
};

// Checks every case against its label. The window's own point size is read once and stands in for
// each case whose points is 0.
void ExpectLabels(const QWidget* window, const std::vector<LabelCase>& cases) {
  const double windowPoints = window->font().pointSizeF();
  for (const LabelCase& c : cases) {
    // Failures carry the expected text, so the failing row can be found among many labels.
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(c.label->geometry(), c.at);
    EXPECT_EQ(c.label->text(), c.text);
    EXPECT_DOUBLE_EQ(c.label->font().pointSizeF(), c.points ? c.points : windowPoints);
    // Only the horizontal bits of the alignment are compared, so vertical alignment may vary. A
    // case that is not centred must be exactly AlignLeft, so a right-aligned label fails.
    EXPECT_EQ(c.label->alignment() & Qt::AlignHorizontal_Mask, c.centred ? Qt::AlignHCenter : Qt::AlignLeft);
    EXPECT_EQ(c.label->toolTip(), c.tip);
  }
}

// A vertical bar whose range runs from 0 to the given maximum: 4092 for the base analog inputs,
// 8191 for the second hardware's voltage inputs, 40000 for frequency.
void ExpectBar(const QProgressBar* bar, QRect at, int maximum) {
  EXPECT_EQ(bar->geometry(), at);
  EXPECT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), maximum);
}

// A status box must be disabled, so the user cannot type into it, and must carry its tag's tool
// tip.
void ExpectStatusBox(const QLineEdit* box, QRect at, const QString& tip) {
  EXPECT_EQ(box->geometry(), at);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(box->toolTip(), tip);
}

// An analog output group: frame, caption at the heading size, five options with their
// captions (the window's font), Next and the status box.
void ExpectGroup(const QWidget* window, const QGroupBox* frame, QRect at, const QString& caption,
                 const std::array<QRadioButton*, 5>& options, double optionLeft, const QStringList& captions,
                 const QPushButton* next, const QLineEdit* text, double nextLeft, const QString& tip) {
  // Tags failures with the group's caption, since the same checks run for every output group.
  SCOPED_TRACE(caption.toStdString());
  EXPECT_EQ(frame->geometry(), at);
  EXPECT_EQ(frame->title(), caption);
  EXPECT_DOUBLE_EQ(frame->font().pointSizeF(), 13.5);
  // Option tops are in twips inside the frame, 240 apart. The frame is each option's parent, so
  // pos() is frame-relative.
  const double tops[] = {360, 600, 840, 1080, 1320};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(options[k]->parentWidget(), frame);
    EXPECT_EQ(options[k]->pos(), QPoint(Twips::ToPixelsX(optionLeft), Twips::ToPixelsY(tops[k])));
    EXPECT_EQ(options[k]->height(), Twips::ToPixelsY(255));
    EXPECT_EQ(options[k]->text(), captions[qsizetype(k)]);
    EXPECT_DOUBLE_EQ(options[k]->font().pointSizeF(), window->font().pointSizeF());
  }
  // Next and the status box share nextLeft. Next sits at top 480 with a height of 375, and the box
  // at top 1080 with a height of 285.
  EXPECT_EQ(next->text(), "Next");
  EXPECT_EQ(next->geometry(), InTwips(nextLeft, 480, 855, 375));
  ExpectStatusBox(text, InTwips(nextLeft, 1080, 855, 285), tip);
}

using CheckoutLayout = CheckoutTest;

// Model 2 opens the base window. Its texts below are those after one refresh.
TEST_F(CheckoutLayout, BaseWindowAsLaidOut) {
  Load(2);
  auto w = Open<FormCheckout>();
  EXPECT_EQ(w->windowTitle(), "Checkout");
  EXPECT_EQ(w->size(), QSize(Twips::ToPixelsX(10590), Twips::ToPixelsY(9855)));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());  // fixed: no maximise
  EXPECT_EQ(w->Frame1->title(), "DX5200-XXX");
  EXPECT_EQ(w->Frame1->geometry(), InTwips(120, 120, 10455, 9495));
  const int ys[] = {2290, 4920, 6840};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w->Line[i]->frameShape(), QFrame::HLine);
    EXPECT_EQ(w->Line[i]->x(), Twips::ToPixelsX(120));
    EXPECT_EQ(w->Line[i]->width(), Twips::ToPixelsX(10200));
    // A line's centre is allowed one pixel of slack, since converting twips to pixels rounds the
    // line's top and height separately.
    EXPECT_NEAR(w->Line[i]->geometry().center().y(), Twips::ToPixelsY(ys[i]), 1);
  }
  // Open stopped the timer, so this refresh by hand is what sets the texts "0.00 V", "0 Hz" and
  // "0".
  w->TimerUpate_Timer();
  ExpectLabels(w.get(), {
      {w->lblAin[0], InTwips(600, 600, 2055, 375), "Analog Input 1", 13.5, false, ""},
      {w->lblAin[1], InTwips(3840, 600, 2055, 375), "Analog Input 2", 13.5, false, ""},
      {w->lblAin[2], InTwips(7320, 600, 1455, 375), "Freq Input", 13.5, false, ""},
      {w->lblAinVolts[0], InTwips(720, 1080, 1815, 615), "0.00 V", 24, true, ""},
      {w->lblAinVolts[1], InTwips(3960, 1080, 1815, 615), "0.00 V", 24, true, ""},
      {w->lblFinHertz, InTwips(6960, 1080, 2175, 615), "0 Hz", 24, true, ""},
      {w->lblAinStatus[0], InTwips(2760, 2040, 495, 255), "0", 9.75, false, "(17) Analog Input 1 Status"},
      {w->lblAinStatus[1], InTwips(5880, 2040, 495, 255), "0", 9.75, false, "(18) Analog Input 2 Status"},
      {w->lblDin[0], InTwips(1200, 2400, 1815, 375), "Digital Input 1", 13.5, true, ""},
      {w->lblDin[1], InTwips(3240, 2400, 1815, 375), "Digital Input 2", 13.5, true, ""},
      {w->lblDin[2], InTwips(5280, 2400, 1815, 375), "Digital Input 3", 13.5, true, ""},
      {w->lblDin[3], InTwips(7320, 2400, 1815, 375), "Digital Input 4", 13.5, true, ""},
      {w->lblDout[0], InTwips(3000, 7080, 1935, 375), "Digital Output 1", 13.5, true, ""},
      {w->lblDout[1], InTwips(5520, 7080, 1935, 375), "Digital Output 2", 13.5, true, ""},
  });
  ExpectBar(w->pbAin[0], InTwips(2760, 240, 495, 1815), 4092);
  ExpectBar(w->pbAin[1], InTwips(5880, 240, 495, 1815), 4092);
  ExpectBar(w->pbFin, InTwips(9120, 240, 495, 1815), 40000);
  const double dinLefts[] = {1200, 3240, 5280, 7320};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w->imgDigIn[i]->geometry(), InTwips(dinLefts[i], 2880, 1875, 1860));
  EXPECT_EQ(w->imgDigOut[0]->geometry(), InTwips(3000, 7560, 1875, 1860));
  EXPECT_EQ(w->imgDigOut[1]->geometry(), InTwips(5520, 7560, 1875, 1860));
  // Outputs 1 and 2 show voltage and current captions. Output 3 shows voltage only, with its
  // options indented to 360 instead of 240.
  const QStringList full = {"0.0V/0mA", "2.5V/5mA", "5.0V/10mA", "7.5V/15mA", "10.0V/20mA"};
  ExpectGroup(w.get(), w->FrameAOut1, InTwips(840, 5040, 2535, 1695), "Analog Output 1", w->OptionAout1, 240,
              full, w->CommandAout1Next, w->txtAOut1, 1440, "(120) Analog Output 1 Status");
  ExpectGroup(w.get(), w->FrameAOut2, InTwips(3840, 5040, 2535, 1695), "Analog Output 2", w->OptionAout2, 240,
              full, w->CommandAout2Next, w->txtAOut2, 1440, "(121) Analog Output 2 Status");
  ExpectGroup(w.get(), w->FrameAOut3, InTwips(6840, 5040, 2535, 1695), "Analog Output 3", w->OptionAout3, 360,
              {"0.00V", "1.25V", "2.50V", "3.75V", "5.00V"}, w->CommandAout3Next, w->txtAOut3, 1440,
              "(122) Analog Output 3 Status");
  ExpectStatusBox(w->txtDOut1, InTwips(4920, 9120, 375, 285), "(98) Digital Output 1 Status");
  ExpectStatusBox(w->txtDOut2, InTwips(7560, 9120, 375, 285), "(99) Digital Output 2 Status");
  EXPECT_EQ(w->CommandClose->text(), "Close");
  EXPECT_EQ(w->CommandClose->geometry(), InTwips(8760, 7680, 1455, 495));
  // Open restored the interval after stopping the timer, so the designed 200 ms is still in place.
  EXPECT_EQ(w->TimerUpate->interval(), 200);
}

// Model 4 opens the second hardware's window.
TEST_F(CheckoutLayout, SecondHardwareWindowAsLaidOut) {
  Load(4);
  auto w = Open<FormCheckoutTpx>();
  EXPECT_EQ(w->windowTitle(), "Checkout");
  EXPECT_EQ(w->size(), QSize(Twips::ToPixelsX(11370), Twips::ToPixelsY(9525)));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_TRUE(w->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
      << "no Close button: the close box closes the window";
  // Line ends in twips. A line whose two y values are equal is horizontal; any other is vertical.
  const struct {
    double x1, y1, x2, y2;
  } lines[] = {{600, 3735, 10800, 3735}, {600, 5640, 11040, 5640}, {600, 7560, 11040, 7560},
               {5160, 120, 5160, 3480},  {7920, 120, 7920, 3600}};
  for (size_t i = 0; i < 5; ++i) {
    const QRect g = w->Line[i]->geometry();
    // A horizontal line is checked by its x and width, with its centre y within a pixel. A
    // vertical line is also checked for its VLine shape and by its y and height. For example, the
    // fourth line, from 120 to 3480, must be ToPixelsY(3360) high.
    if (lines[i].y1 == lines[i].y2) {
      EXPECT_EQ(g.x(), Twips::ToPixelsX(lines[i].x1));
      EXPECT_EQ(g.width(), Twips::ToPixelsX(lines[i].x2 - lines[i].x1));
      EXPECT_NEAR(g.center().y(), Twips::ToPixelsY(lines[i].y1), 1);
    } else {
      EXPECT_EQ(w->Line[i]->frameShape(), QFrame::VLine);
      EXPECT_EQ(g.y(), Twips::ToPixelsY(lines[i].y1));
      EXPECT_EQ(g.height(), Twips::ToPixelsY(lines[i].y2 - lines[i].y1));
      EXPECT_NEAR(g.center().x(), Twips::ToPixelsX(lines[i].x1), 1);
    }
  }
  // As designed, before the first refresh.
  std::vector<LabelCase> labels = {
      {w->lblAin[4], InTwips(840, 240, 3735, 375), "Voltage Inputs", 13.5, true, ""},
      {w->lblAin[5], InTwips(5520, 240, 2055, 375), "Current Inputs", 13.5, true, ""},
      {w->lblAin[6], InTwips(8760, 240, 1815, 375), "Freq Inputs", 13.5, true, ""},
  };
  // Each of the four voltage inputs has a number label, a status label, a bar and a volts label in
  // one column. The volts label starts 240 twips further left and is wider. Status tool tips run
  // from tag 34 to tag 37.
  const double ainLefts[] = {840, 1920, 3000, 4080}, voltLefts[] = {600, 1680, 2760, 3840};
  for (size_t i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    labels.push_back({w->lblAin[i], InTwips(ainLefts[i], 720, 495, 255), n, 9.75, true, ""});
    labels.push_back({w->lblAinStatus[i], InTwips(ainLefts[i], 2880, 495, 255), "4095", 9.75, false,
                      QStringLiteral("(%1) Voltage Input %2 Status").arg(34 + i).arg(n)});
    labels.push_back({w->lblAinVolts[i], InTwips(voltLefts[i], 3240, 975, 255), "10.00 V", 12, true, ""});
    ExpectBar(w->pbAin[i], InTwips(ainLefts[i], 1080, 495, 1815), 8191);
  }
  // Two current inputs, with status tags 55 and 56, and two frequency inputs, each with its own
  // column of lefts.
  const double cinLefts[] = {5760, 6840}, maLefts[] = {5520, 6600}, finLefts[] = {8760, 10080},
               hertzLefts[] = {8400, 9720};
  for (size_t i = 0; i < 2; ++i) {
    const QString n = QString::number(i + 1);
    labels.push_back({w->lblCin[i], InTwips(cinLefts[i], 720, 495, 255), n, 9.75, true, ""});
    labels.push_back({w->lblCinStatus[i], InTwips(cinLefts[i], 2880, 495, 255), "4092", 9.75, false,
                      QStringLiteral("(%1) Current Input %2 Status").arg(55 + i).arg(n)});
    labels.push_back({w->lblCinMa[i], InTwips(maLefts[i], 3240, 975, 255), "20.0mA", 12, true, ""});
    labels.push_back({w->lblFin[i], InTwips(finLefts[i], 720, 495, 255), n, 9.75, true, ""});
    labels.push_back({w->lblFinHertz[i], InTwips(hertzLefts[i], 3240, 1215, 375), "40000 Hz", 12, true, ""});
    ExpectBar(w->pbCin[i], InTwips(cinLefts[i], 1080, 495, 1815), 4092);
    ExpectBar(w->pbFin[i], InTwips(finLefts[i], 1080, 495, 1815), 40000);
  }
  // Four digital inputs with lamps, and four relay outputs with images and state boxes. State tool
  // tips run from tag 102 to tag 105.
  const double dinLefts[] = {1920, 3960, 6000, 8040}, lampLefts[] = {2280, 4320, 6360, 8520},
               routLefts[] = {1080, 3600, 6120, 8640}, relayLefts[] = {1440, 4080, 6600, 9120},
               textLefts[] = {2640, 5400, 7920, 10440};
  for (size_t i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    labels.push_back({w->lblDin[i], InTwips(dinLefts[i], 3840, 1815, 375), "Digital Input " + n, 13.5, true, ""});
    labels.push_back({w->lblRout[i], InTwips(routLefts[i], 7680, 1935, 375), "Relay Output " + n, 13.5, true, ""});
    EXPECT_EQ(w->imgDigIn[i]->geometry(), InTwips(lampLefts[i], 4320, 1140, 1140));
    EXPECT_EQ(w->imgRelOut[i]->geometry(), InTwips(relayLefts[i], 8160, 1140, 1140));
    ExpectStatusBox(w->txtROut[i], InTwips(textLefts[i], 9000, 375, 285),
                    QStringLiteral("(%1) Relay Output %2 State").arg(102 + i).arg(n));
  }
  // All the labels gathered above are checked in one pass.
  ExpectLabels(w.get(), labels);
  // Outputs 1 and 2 carry current captions and outputs 3 and 4 voltage only. All four put Next at
  // 1560, and their Level tool tips run from tag 87 to tag 90.
  const QStringList withCurrent = {"-10.0V/0mA", "-5.0V/5mA", "0.0V/10mA", "+5.0V/15mA", "+10.0V/20mA"};
  const QStringList voltageOnly = {"-10.0V", "-5.0V", "0.0V", "+5.0V", "+10.0V"};
  const struct {
    QGroupBox* frame;
    std::array<QRadioButton*, 5> options;
    QPushButton* next;
    double left;
  } groups[] = {{w->FrameAOut1, w->OptionAout1, w->CommandAout1Next, 600},
                {w->FrameAOut2, w->OptionAout2, w->CommandAout2Next, 3240},
                {w->FrameAOut3, w->OptionAout3, w->CommandAout3Next, 5880},
                {w->FrameAOut4, w->OptionAout4, w->CommandAout4Next, 8520}};
  for (size_t n = 0; n < 4; ++n)
    ExpectGroup(w.get(), groups[n].frame, InTwips(groups[n].left, 5760, 2535, 1695),
                QStringLiteral("Analog Output %1").arg(n + 1), groups[n].options, 240,
                n < 2 ? withCurrent : voltageOnly, groups[n].next, w->txtAOut[n], 1560,
                QStringLiteral("(%1) Analog Output %2 Level").arg(87 + n).arg(n + 1));
  EXPECT_EQ(w->TimerUpate->interval(), 200);
}

// Built without Open and never shown: the timer starts only when the event loop runs the opening.
TEST_F(CheckoutLayout, TheTimerRunsFromTheOpeningOnlineOrOffline) {
  Load(2);
  FormCheckout w(dx);
  EXPECT_FALSE(w.TimerUpate->isActive());  // the opening runs from the event loop
  ASSERT_TRUE(LinkTesting::PumpUntil([&] { return w.TimerUpate->isActive(); }));
  // A count the model got meanwhile reaches the window by the timer alone.
  Poll(17, 1234);
  EXPECT_TRUE(LinkTesting::PumpUntil([&] { return w.lblAinStatus[0]->text() == "1234"; }));
}

TEST_F(CheckoutLayout, PicturesAreDrawnForTheProjectAndStretchedToTheirControls) {
  // Four pictures, in two pairs of equal size whose members differ in content.
  const auto list = CheckoutPictures::ImageList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].size(), QSize(271, 284));
  EXPECT_EQ(list[1].size(), QSize(271, 284));
  EXPECT_EQ(list[2].size(), QSize(283, 283));
  EXPECT_EQ(list[3].size(), QSize(283, 283));
  EXPECT_NE(list[0].toImage(), list[1].toImage());
  EXPECT_NE(list[2].toImage(), list[3].toImage());
  // Indices 0 and 5 both give a null image from Image().
  EXPECT_TRUE(CheckoutPictures::Image(0).isNull());
  EXPECT_TRUE(CheckoutPictures::Image(5).isNull());

  Load(2);
  auto w = Open<FormCheckout>();
  // A refresh sets each lamp's picture from the model.
  w->TimerUpate_Timer();
  // The whole picture fills the control: its corners are the picture's corners, scaled.
  PictureBox* lamp = w->imgDigIn[0];
  ASSERT_EQ(lamp->Picture(), CheckoutRules::LampUnlit);
  const QImage shown = lamp->grab().toImage();
  const QImage scaled = list[0].scaled(lamp->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
  // The grab may be taken at a device pixel ratio above one, so dividing by that ratio gives the
  // logical size to compare.
  ASSERT_EQ(shown.size() / shown.devicePixelRatio(), lamp->size());
  // Red values are sampled 2 pixels in from the top left, at the centre and 3 pixels in from the
  // bottom right. Each must lie within 24 of a smooth scaling of the unlit picture, which allows
  // for a different scaling filter. For example, 200 shown against 190 scaled passes.
  for (QPoint p : {QPoint(2, 2), QPoint(lamp->width() / 2, lamp->height() / 2),
                   QPoint(lamp->width() - 3, lamp->height() - 3)})
    EXPECT_LE(std::abs(qRed(shown.pixel(p)) - qRed(scaled.pixel(p))), 24) << p.x() << "," << p.y();
}

TEST(HardwareChooser, ChoosesAHardwareForAModalCaller) {
  FormHardwareSel chooser;
  EXPECT_EQ(chooser.windowTitle(), "Select Hardware");
  EXPECT_EQ(chooser.size(), QSize(Twips::ToPixelsX(3150), Twips::ToPixelsY(960)));
  EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
  EXPECT_FALSE(chooser.windowFlags() & Qt::WindowMinMaxButtonsHint);
  // Selection is -1 until a button is clicked.
  EXPECT_EQ(chooser.Selection, -1);
  EXPECT_EQ(chooser.cmdDX5200[0]->text(), "DX5200-XXX");
  EXPECT_EQ(chooser.cmdDX5200[0]->geometry(), InTwips(120, 240, 1335, 495));
  EXPECT_EQ(chooser.cmdDX5210->text(), "DX5210-XXX");
  EXPECT_EQ(chooser.cmdDX5210->geometry(), InTwips(1680, 240, 1335, 495));

  // The first button gives selection 0 and the second gives 1.
  const struct {
    bool second;
    int16_t selection;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    FormHardwareSel modal;
    // exec() blocks, so the click is queued with a zero delay to run inside its event loop.
    // Clicked before exec(), the window would not yet be shown, and exec() would not return.
    QTimer::singleShot(0, &modal, [&] {
      QTest::mouseClick(c.second ? modal.cmdDX5210 : modal.cmdDX5200[0], Qt::LeftButton);
    });
    modal.exec();  // the click hides the window, which ends the modal show
    EXPECT_FALSE(modal.isVisible());
    EXPECT_EQ(modal.Selection, c.selection);
  }
}

}  // namespace
