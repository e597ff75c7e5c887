#pragma once
// The kinds of control both checkout windows are built of, each placed in twips: labels with
// their font size and alignment, vertical bars, disabled status boxes, lines, image controls
// and the analog output groups (five options, a Next button and a status box in a frame).
#include <QString>
#include <QStringList>

#include <array>

#include "checkout/CheckoutRules.h"

class PictureBox;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace CheckoutControls {

// Font sizes of the layout, in points; 0 keeps the window's font.
constexpr double HeadingPoints = 13.5;
constexpr double CountPoints = 9.75;

struct Box {
  double Left, Top, Width, Height;
};

QLabel* Label(QWidget* parent, const QString& text, Box at, double points, bool centred);
// A vertical bar over minimum..maximum, empty at first.
QProgressBar* Bar(QWidget* parent, Box at, int minimum, int maximum);
// A status box: shows a value and cannot be edited.
QLineEdit* StatusBox(QWidget* parent, Box at, const QString& toolTip);
// A straight line from (x1, y1) to (x2, y2); horizontal or vertical.
QFrame* Line(QWidget* parent, double x1, double y1, double x2, double y2);
PictureBox* Image(QWidget* parent, Box at);

// An analog output's group: its frame, the five options, the Next button and the status box.
struct AoutGroup {
  QGroupBox* Frame = nullptr;
  std::array<QRadioButton*, CheckoutRules::OptionCount> Option{};
  QButtonGroup* Options = nullptr;  // ids 0..4, one selected at most
  QPushButton* Next = nullptr;
  QLineEdit* Text = nullptr;
};

struct AoutGroupLayout {
  Box Frame;
  double OptionLeft;
  double NextLeft;  // the Next button and the status box below it
};

AoutGroup MakeAoutGroup(QWidget* parent, const QString& caption, const AoutGroupLayout& layout,
                        const QStringList& optionCaptions, const QString& textToolTip);
// The selected option's index, -1 when none.
int SelectedOption(const AoutGroup& group);

// The options and the Next button on or off; the status box stays a display.
void SetOutputsEnabled(const AoutGroup& group, bool enabled);

// A text shown in a label or a status box, set only when it changed.
void ShowText(QLabel* label, const QString& text);
void ShowText(QLineEdit* box, const QString& text);

}  // namespace CheckoutControls
