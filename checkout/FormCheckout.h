#pragma once
// The base hardware's checkout window (DX5200, models 1 to 3): the two analog inputs, the
// frequency input and the four digital inputs live from the model every 200 ms, and the
// two digital and three analog outputs driven through their test parameters, to which the
// opening points the outputs' source selectors.
//
// The window reads and writes only the model's ParamValue; while the link is open each
// change is written to the controller at once. It writes only while the loaded model is
// one of its hardware's (see CheckoutWindow).
#include <array>

#include "checkout/CheckoutWindow.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class FormCheckout : public CheckoutWindow {
  Q_OBJECT
 public:
  // The opening (the routing writes, then option 0 of each analog output) runs once
  // control is back in the event loop.
  explicit FormCheckout(ClassDravix& dx, QWidget* parent = nullptr);
  ~FormCheckout() override;

  // ---- Controls ----
  QGroupBox* Frame1 = nullptr;
  std::array<QFrame*, 3> Line{};  // Line1 to Line3
  std::array<QLabel*, 3> lblAin{};
  std::array<QLabel*, 2> lblAinVolts{};
  QLabel* lblFinHertz = nullptr;
  std::array<QProgressBar*, 2> pbAin{};
  QProgressBar* pbFin = nullptr;
  std::array<QLabel*, 2> lblAinStatus{};
  std::array<QLabel*, 4> lblDin{};
  std::array<PictureBox*, 4> imgDigIn{};
  QGroupBox* FrameAOut1 = nullptr;
  QGroupBox* FrameAOut2 = nullptr;
  QGroupBox* FrameAOut3 = nullptr;
  std::array<QRadioButton*, 5> OptionAout1{};
  std::array<QRadioButton*, 5> OptionAout2{};
  std::array<QRadioButton*, 5> OptionAout3{};
  QPushButton* CommandAout1Next = nullptr;
  QPushButton* CommandAout2Next = nullptr;
  QPushButton* CommandAout3Next = nullptr;
  QLineEdit* txtAOut1 = nullptr;
  QLineEdit* txtAOut2 = nullptr;
  QLineEdit* txtAOut3 = nullptr;
  std::array<QLabel*, 2> lblDout{};
  std::array<PictureBox*, 2> imgDigOut{};
  QLineEdit* txtDOut1 = nullptr;
  QLineEdit* txtDOut2 = nullptr;
  QPushButton* CommandClose = nullptr;

  // ---- Event handlers ----
  void OptionAout1_Click(int Index) { OptionAout_Click(1, Index); }
  void OptionAout2_Click(int Index) { OptionAout_Click(2, Index); }
  void OptionAout3_Click(int Index) { OptionAout_Click(3, Index); }
  void CommandAout1Next_Click() { CommandAoutNext_Click(1); }
  void CommandAout2Next_Click() { CommandAoutNext_Click(2); }
  void CommandAout3Next_Click() { CommandAoutNext_Click(3); }
  void imgDigOut_Click(int Index) { Switch_Click(Index); }
  void CommandClose_Click();

 protected:
  std::optional<QSizeF> OuterSize() const override;
  void Refresh() override;
  void OpeningWrites() override;
  void AssignLevel(int Output, int Index) override;
  void ToggleOutput(int Index) override;
};
