#pragma once
// The model picker: one option per known model; the caller reads Cancel and Model after
// the modal show. Options may be disabled before the show.
#include <QDialog>

#include <cstdint>
#include <vector>

class ClassDravix;
class QPushButton;
class QRadioButton;

class FormSelectModel : public QDialog {
  Q_OBJECT
 public:
  FormSelectModel(const ClassDravix& DX, QWidget* parent = nullptr);

  bool Cancel = true;
  int16_t Model = 0;
  // Element 0 is the invisible template; 1 to ModelsDefined are the models.
  std::vector<QRadioButton*> OptionModel;
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandClose = nullptr;

  void OptionModel_Click(int16_t Index);
  void CommandOK_Click();
  void CommandClose_Click();

 protected:
  void reject() override;
};
