#pragma once
// The print options asked before a report is printed: all parameters or only the modified
// writable ones, and whether parameters set through another parameter are left out.
#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

class FormPrintOptions : public QDialog {
  Q_OBJECT
 public:
  explicit FormPrintOptions(QWidget* parent = nullptr);

  // True unless the dialog ended with OK.
  bool Cancel = false;
  std::array<QRadioButton*, 2> OptionPrint{};
  QCheckBox* CheckHideLinked = nullptr;
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandCancel = nullptr;

  void OptionPrint_Click(int Index);
  void CommandOK_Click();
  void CommandCancel_Click();

 protected:
  // Esc and the close box cancel as the Cancel button does.
  void reject() override;
};
