#include "checkout/CheckoutWindow.h"

#include <QButtonGroup>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "checkout/CheckoutPictures.h"
#include "checkout/PictureBox.h"
#include "model/ClassDravix.h"
#include "platform/Twips.h"

namespace {
constexpr int kIntervalMs = 200;
}  // namespace

CheckoutWindow::CheckoutWindow(ClassDravix& dx, CheckoutRules::Hardware hardware, QWidget* parent)
    : QWidget(parent), DX(dx), hardware_(hardware) {
  setWindowTitle(QStringLiteral("Checkout"));
  ImageList1 = CheckoutPictures::ImageList();
  TimerUpate = new QTimer(this);
  TimerUpate->setInterval(kIntervalMs);
  connect(TimerUpate, &QTimer::timeout, this, &CheckoutWindow::TimerUpate_Timer);
}

CheckoutWindow::~CheckoutWindow() = default;

void CheckoutWindow::Connect(const std::vector<CheckoutControls::AoutGroup>& groups,
                             const std::vector<PictureBox*>& switches) {
  groups_ = groups;
  switches_ = switches;
  for (size_t n = 0; n < groups_.size(); ++n) {
    const int output = int(n) + 1;
    connect(groups_[n].Options, &QButtonGroup::idToggled, this, [this, output](int id, bool checked) {
      if (checked) OptionAout_Click(output, id);
    });
    connect(groups_[n].Next, &QPushButton::clicked, this, [this, output] { CommandAoutNext_Click(output); });
  }
  for (size_t i = 0; i < switches_.size(); ++i)
    connect(switches_[i], &PictureBox::Clicked, this, [this, i] { Switch_Click(int(i)); });
  FollowOwnHardware();
  // The opening writes may wait for the link and run the event loop meanwhile; made from
  // the event loop, they find the window already shown in its frame and known to the
  // main window, so a second Tools > Checkout... only brings it to the front.
  QTimer::singleShot(0, this, &CheckoutWindow::Form_Load);
}

void CheckoutWindow::Form_Load() {
  FitFrame();
  TimerUpate->start();
  if (!FollowOwnHardware()) return;  // nothing is written into another hardware's model
  OpeningWrites();
  for (const auto& group : groups_) {
    if (!CheckoutRules::OutputsWritable(hardware_, DX)) break;
    group.Option[0]->setChecked(true);  // its handler assigns the level
  }
}

void CheckoutWindow::FitFrame() {
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!frame) return;
  // The document area gives a fixed-size window neither button; this one can be minimised.
  frame->setWindowFlags((frame->windowFlags() | Qt::WindowMinimizeButtonHint) &
                        ~Qt::WindowMaximizeButtonHint);
  if (!OuterSize()) return;
  FitOuterSize(frame);
  // Opened while the document area shows its windows maximised, the frame draws its border
  // only once it is restored; the state changes before the restored geometry is set.
  connect(frame, &QMdiSubWindow::windowStateChanged, this, [this, frame] { FitOuterSize(frame); },
          Qt::QueuedConnection);
}

void CheckoutWindow::FitOuterSize(QMdiSubWindow* frame) {
  const std::optional<QSizeF> outer = OuterSize();
  if (!outer || frame->isMinimized() || frame->isMaximized()) return;
  // The border and title bar as the frame's style draws them around the window.
  QMargins border = frame->contentsMargins();
  if (frame->layout()) border += frame->layout()->contentsMargins();
  const QSize decoration(border.left() + border.right(), border.top() + border.bottom());
  const QSize pixels(Twips::ToPixelsX(outer->width()), Twips::ToPixelsY(outer->height()));
  setFixedSize(pixels - decoration);
  frame->setFixedSize(pixels);
}

void CheckoutWindow::TimerUpate_Timer() {
  Refresh();
  FollowOwnHardware();
}

void CheckoutWindow::OptionAout_Click(int Output, int Index) {
  if (!FollowOwnHardware()) return;
  AssignLevel(Output, Index);
}

void CheckoutWindow::CommandAoutNext_Click(int Output) {
  if (Output < 1 || Output > int(groups_.size()) || !FollowOwnHardware()) return;
  const auto& group = groups_[size_t(Output - 1)];
  const int next = CheckoutRules::NextOption(CheckoutControls::SelectedOption(group));
  if (next >= 0) group.Option[size_t(next)]->setChecked(true);  // its handler assigns the level
}

void CheckoutWindow::Switch_Click(int Index) {
  if (!FollowOwnHardware()) return;
  ToggleOutput(Index);
  TimerUpate_Timer();  // the switch follows at once
}

void CheckoutWindow::ShowPicture(PictureBox* image, CheckoutRules::Picture picture) {
  image->SetPicture(picture, ImageList1[size_t(picture - 1)]);
}

bool CheckoutWindow::FollowOwnHardware() {
  const QString reason = CheckoutRules::OutputsBlockedReason(hardware_, DX);
  const bool on = reason.isEmpty();
  if (on != outputsOn_) {
    outputsOn_ = on;
    for (const auto& group : groups_) CheckoutControls::SetOutputsEnabled(group, on);
    for (PictureBox* image : switches_) image->setEnabled(on);
  }
  const QString caption = CheckoutRules::WindowCaption(reason);
  if (windowTitle() != caption) setWindowTitle(caption);
  return on;
}
