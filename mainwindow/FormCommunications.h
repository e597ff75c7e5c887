#pragma once
// The link settings window. Offline (or online before a model is known) it edits the main
// window's four link settings and the Modbus master's line; online with a model loaded it
// writes the chosen settings into the controller's own link parameters instead, and the
// main window follows each write the controller acknowledges.
#include <QWidget>

#include <array>
#include <cstdint>

class MDIFormMain;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

class FormCommunications : public QWidget {
  Q_OBJECT
 public:
  explicit FormCommunications(MDIFormMain& main, QWidget* parent = nullptr);

  QLabel* lblPort = nullptr;
  QLineEdit* txtPort = nullptr;
  QLabel* lblAddress = nullptr;
  QLineEdit* txtAddress = nullptr;
  QGroupBox* FrameBaud = nullptr;
  std::array<QRadioButton*, 5> OptionBaud{};
  QGroupBox* FrameParityStop = nullptr;
  std::array<QRadioButton*, 4> OptionParityStop{};
  QPushButton* OKButton = nullptr;
  QPushButton* ApplyButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* Label1 = nullptr;
  QStatusBar* sbCommunications = nullptr;
  QTimer* Timer1 = nullptr;

  // The codes of the option buttons last selected.
  int16_t ChosenBaudCode() const { return chosenBaudCode_; }
  int16_t ChosenParityStopCode() const { return chosenParityStopCode_; }

  void Form_Load();
  void OptionBaud_Click(int16_t Index);
  void OptionParityStop_Click(int16_t Index);
  void Timer1_Timer();
  void txtPort_Validate(bool& Cancel);
  void txtAddress_Validate(bool& Cancel);
  void ApplyButton_Click();
  void OKButton_Click();
  void CancelButton_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Apply; false when a box held no number within its limits (warning shown, focus back in
  // the box) and nothing was applied.
  bool Apply();
  void ApplyToController(int16_t address);
  void ApplyToPc(int16_t address);
  void Unload();
  // One group of option buttons, index = code; the default one in bold.
  template <size_t N>
  void BuildOptions(QGroupBox* frame, const char* name, const std::array<const char*, N>& captions,
                    int left, int top, int width, size_t defaultIndex,
                    std::array<QRadioButton*, N>& options,
                    void (FormCommunications::*click)(int16_t));

  MDIFormMain& main_;
  int16_t chosenBaudCode_ = -1;
  int16_t chosenParityStopCode_ = -1;
};
