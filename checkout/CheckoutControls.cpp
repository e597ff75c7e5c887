/*
 * Builds the checkout windows' controls as children of a parent widget, each placed in twips
 * through Twips::Place, and gives the analog output groups their fixed inner layout. A label or
 * group frame gets a font with every property resolved, so later font changes on the parent do not
 * reach it; the controls inside a group are pinned to the parent's font the same way. The ShowText
 * overloads leave a control alone when its text is already the one to show.
 */
#include "checkout/CheckoutControls.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "checkout/PictureBox.h"
#include "platform/Twips.h"

namespace CheckoutControls {

namespace {

void Place(QWidget* w, Box at) { Twips::Place(w, at.Left, at.Top, at.Width, at.Height); }

// A font of its own for a control, so that it does not follow a heading's size of the
// frame it sits in; points 0 keeps the size.
QFont WithPoints(QFont font, double points) {
  // A size of 0 or less keeps the current point size, so WithPoints(font, 0) only pins the font.
  font.setPointSizeF(points > 0 ? points : font.pointSizeF());
  // With every property marked resolved, the widget stops inheriting its parent's font, such as a
  // group box's heading size.
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

// Inside an analog output group.
constexpr double kOptionTops[CheckoutRules::OptionCount] = {360, 600, 840, 1080, 1320};
constexpr double kOptionHeight = 255;
constexpr double kNextTop = 480, kNextWidth = 855, kNextHeight = 375;
constexpr double kTextTop = 1080, kTextWidth = 855, kTextHeight = 285;

}  // namespace

QLabel* Label(QWidget* parent, const QString& text, Box at, double points, bool centred) {
  auto* label = new QLabel(text, parent);
  label->setFont(WithPoints(parent->font(), points));
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  Place(label, at);
  return label;
}

QProgressBar* Bar(QWidget* parent, Box at, int minimum, int maximum) {
  auto* bar = new QProgressBar(parent);
  bar->setOrientation(Qt::Vertical);
  bar->setTextVisible(false);
  bar->setRange(minimum, maximum);
  bar->setValue(minimum);
  Place(bar, at);
  return bar;
}

QLineEdit* StatusBox(QWidget* parent, Box at, const QString& toolTip) {
  auto* box = new QLineEdit(parent);
  box->setEnabled(false);
  box->setToolTip(toolTip);
  Place(box, at);
  return box;
}

QFrame* Line(QWidget* parent, double x1, double y1, double x2, double y2) {
  auto* line = new QFrame(parent);
  // Only y1 == y2 counts as horizontal; any other pair is drawn vertical at x1 from y1 to y2, and
  // x2 is not used.
  const bool horizontal = y1 == y2;
  line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  // The line is drawn through the middle of a strip two pixels thick.
  const double thick = horizontal ? Twips::FromPixelsY(2) : Twips::FromPixelsX(2);
  if (horizontal)
    Place(line, {x1, y1 - thick / 2, x2 - x1, thick});
  else
    Place(line, {x1 - thick / 2, y1, thick, y2 - y1});
  return line;
}

PictureBox* Image(QWidget* parent, Box at) {
  auto* image = new PictureBox(parent);
  Place(image, at);
  return image;
}

AoutGroup MakeAoutGroup(QWidget* parent, const QString& caption, const AoutGroupLayout& layout,
                        const QStringList& optionCaptions, const QString& textToolTip) {
  AoutGroup g;
  // The caption is a heading; the controls inside keep the window's font.
  const QFont font = WithPoints(parent->font(), 0);
  g.Frame = new QGroupBox(caption, parent);
  g.Frame->setFont(WithPoints(font, HeadingPoints));
  Place(g.Frame, layout.Frame);
  g.Options = new QButtonGroup(g.Frame);
  g.Options->setExclusive(true);
  // The options fill the space between their left edge and the Next column; for example,
  // OptionLeft 120 and NextLeft 1200 give options 1080 twips wide.
  const double optionWidth = layout.NextLeft - layout.OptionLeft;
  for (int k = 0; k < CheckoutRules::OptionCount; ++k) {
    auto* option = new QRadioButton(optionCaptions.value(k), g.Frame);
    option->setFont(font);
    Place(option, {layout.OptionLeft, kOptionTops[k], optionWidth, kOptionHeight});
    // The button id equals the option index, so checkedId gives the same index that CheckoutRules
    // uses for options.
    g.Options->addButton(option, k);
    g.Option[size_t(k)] = option;
  }
  g.Next = new QPushButton(QStringLiteral("Next"), g.Frame);
  g.Next->setFont(font);
  Place(g.Next, {layout.NextLeft, kNextTop, kNextWidth, kNextHeight});
  g.Text = StatusBox(g.Frame, {layout.NextLeft, kTextTop, kTextWidth, kTextHeight}, textToolTip);
  g.Text->setFont(font);
  return g;
}

int SelectedOption(const AoutGroup& group) { return group.Options->checkedId(); }

void SetOutputsEnabled(const AoutGroup& group, bool enabled) {
  for (QRadioButton* option : group.Option) option->setEnabled(enabled);
  group.Next->setEnabled(enabled);
}

void ShowText(QLabel* label, const QString& text) {
  // Comparing first means a refresh that brings the same text does not set it again.
  if (label->text() != text) label->setText(text);
}

void ShowText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace CheckoutControls
