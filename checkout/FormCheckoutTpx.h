#pragma once
// The second hardware's checkout window (DX5210-TPX, model 4): four voltage, two current,
// two frequency and four digital inputs live from the model every 200 ms, and four analog
// outputs and four relays driven by writing their parameters directly. The close box is
// its only way to close.
//
// The window reads and writes only the model's ParamValue; while the link is open each
// change is written to the controller at once. It writes only while model 4 is loaded
// (see CheckoutWindow).
#include <array>

#include "checkout/CheckoutWindow.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class FormCheckoutTpx : public CheckoutWindow {
  Q_OBJECT
 public:
  // The opening (option 0 of each analog output) runs once control is back in the event
  // loop, after the main window has shown the window in its frame.
  explicit FormCheckoutTpx(ClassDravix& dx, QWidget* parent = nullptr);
  ~FormCheckoutTpx() override;

  // ---- Controls ----
  std::array<QFrame*, 5> Line{};    // Line1 to Line5
  std::array<QLabel*, 7> lblAin{};  // 0..3 input numbers, 4..6 headings
  std::array<QProgressBar*, 4> pbAin{};
  std::array<QLabel*, 4> lblAinStatus{};
  std::array<QLabel*, 4> lblAinVolts{};
  std::array<QLabel*, 2> lblCin{};
  std::array<QProgressBar*, 2> pbCin{};
  std::array<QLabel*, 2> lblCinStatus{};
  std::array<QLabel*, 2> lblCinMa{};
  std::array<QLabel*, 2> lblFin{};
  std::array<QProgressBar*, 2> pbFin{};
  std::array<QLabel*, 2> lblFinHertz{};
  std::array<QLabel*, 4> lblDin{};
  std::array<PictureBox*, 4> imgDigIn{};
  QGroupBox* FrameAOut1 = nullptr;
  QGroupBox* FrameAOut2 = nullptr;
  QGroupBox* FrameAOut3 = nullptr;
  QGroupBox* FrameAOut4 = nullptr;
  std::array<QRadioButton*, 5> OptionAout1{};
  std::array<QRadioButton*, 5> OptionAout2{};
  std::array<QRadioButton*, 5> OptionAout3{};
  std::array<QRadioButton*, 5> OptionAout4{};
  QPushButton* CommandAout1Next = nullptr;
  QPushButton* CommandAout2Next = nullptr;
  QPushButton* CommandAout3Next = nullptr;
  QPushButton* CommandAout4Next = nullptr;
  std::array<QLineEdit*, 4> txtAOut{};
  std::array<QLabel*, 4> lblRout{};
  std::array<PictureBox*, 4> imgRelOut{};
  std::array<QLineEdit*, 4> txtROut{};

  // ---- Event handlers ----
  void OptionAout1_Click(int Index) { OptionAout_Click(1, Index); }
  void OptionAout2_Click(int Index) { OptionAout_Click(2, Index); }
  void OptionAout3_Click(int Index) { OptionAout_Click(3, Index); }
  void OptionAout4_Click(int Index) { OptionAout_Click(4, Index); }
  void CommandAout1Next_Click() { CommandAoutNext_Click(1); }
  void CommandAout2Next_Click() { CommandAoutNext_Click(2); }
  void CommandAout3Next_Click() { CommandAoutNext_Click(3); }
  void CommandAout4Next_Click() { CommandAoutNext_Click(4); }
  void imgRelOut_Click(int Index) { Switch_Click(Index); }

 protected:
  void Refresh() override;
  void AssignLevel(int Output, int Index) override;
  void ToggleOutput(int Index) override;
};
