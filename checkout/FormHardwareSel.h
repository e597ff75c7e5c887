#pragma once
// A small chooser between the two hardwares: "DX5200-XXX" and "DX5210-XXX". A button sets
// Selection to its index (0 for the DX5200, 1 for the DX5210) and hides the window, so a
// modal caller resumes and reads Selection; -1 while nothing was chosen.
#include <QDialog>

#include <array>
#include <cstdint>

class QPushButton;

class FormHardwareSel : public QDialog {
  Q_OBJECT
 public:
  explicit FormHardwareSel(QWidget* parent = nullptr);

  int16_t Selection = -1;
  std::array<QPushButton*, 1> cmdDX5200{};  // index 0
  QPushButton* cmdDX5210 = nullptr;         // the one element of its array, index 1

  void cmdDX5200_Click(int16_t Index);
  void cmdDX5210_Click(int16_t Index);

 private:
  void Form_Load();
};
