#pragma once
// What both checkout windows do alike: the 200 ms refresh timer, their frame in the main
// window's document area (fixed, minimise but no maximise), the opening (routing, then
// option 0 of each analog output group), the option handlers, the Next cycle, the switch
// clicks with their immediate refresh, and the own-hardware rule: while the loaded model
// is not the window's hardware's, its output controls are disabled, its caption says why
// and nothing is written. Each window lays out its own controls and says which tags its
// options, switches and refresh use.
#include <QPixmap>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <vector>

#include "checkout/CheckoutControls.h"
#include "checkout/CheckoutRules.h"

class ClassDravix;
class PictureBox;
class QMdiSubWindow;
class QTimer;

class CheckoutWindow : public QWidget {
  Q_OBJECT
 public:
  ~CheckoutWindow() override;

  QTimer* TimerUpate = nullptr;
  std::vector<QPixmap> ImageList1;  // pictures 1 to 4 at positions 0 to 3

  // The refresh: every 200 ms, and at once after a switch click.
  void TimerUpate_Timer();

 protected:
  CheckoutWindow(ClassDravix& dx, CheckoutRules::Hardware hardware, QWidget* parent);

  // The window's analog output groups (output 1 first) and output switches (index 0
  // first), once laid out; the opening runs from the event loop after this.
  void Connect(const std::vector<CheckoutControls::AoutGroup>& groups,
               const std::vector<PictureBox*>& switches);

  // Output 1.. chose option 0 to 4 (a click, or a selection by the opening or Next).
  void OptionAout_Click(int Output, int Index);
  // Selects the option after the selected one of output 1..; nothing when none is selected.
  void CommandAoutNext_Click(int Output);
  // A click on switch 0..: toggles its output, then refreshes.
  void Switch_Click(int Index);

  void ShowPicture(PictureBox* image, CheckoutRules::Picture picture);

  // The outer size, frame included, that the opening gives the window, in twips; none
  // keeps the frame around the client area as laid out.
  virtual std::optional<QSizeF> OuterSize() const { return std::nullopt; }
  // What the window's controls show of the model now.
  virtual void Refresh() = 0;
  // The writes of the opening before the option groups are set.
  virtual void OpeningWrites() {}
  virtual void AssignLevel(int Output, int Index) = 0;
  virtual void ToggleOutput(int Index) = 0;

  ClassDravix& DX;

 private:
  // The opening: the frame, the timer starts, the opening writes, option 0 of each group.
  void Form_Load();
  // In the main window's document area: a fixed border with a minimise button and no
  // maximise button, and the outer size if the window sets one, the client area being what
  // the frame really leaves of it. A window shown on its own keeps its client size.
  void FitFrame();
  // The outer size in a frame that shows its border (neither minimised nor maximised).
  void FitOuterSize(QMdiSubWindow* frame);
  // Output controls on while the loaded model lets the window write, the caption saying
  // why not otherwise. True when the window may write.
  bool FollowOwnHardware();

  CheckoutRules::Hardware hardware_;
  std::vector<CheckoutControls::AoutGroup> groups_;
  std::vector<PictureBox*> switches_;
  bool outputsOn_ = true;
};
