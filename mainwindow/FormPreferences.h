#pragma once
// Editor of the user-defined unit text (at most 7 characters, blanks kept as typed).
#include <QWidget>

class ClassDravix;
class QLabel;
class QLineEdit;
class QPushButton;

class FormPreferences : public QWidget {
  Q_OBJECT
 public:
  explicit FormPreferences(ClassDravix& DX, QWidget* parent = nullptr);

  QLabel* lblUnitOfMeasure = nullptr;
  QLineEdit* TextUnitOfMeasure = nullptr;
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandCancel = nullptr;

  void CommandOK_Click();
  void CommandCancel_Click();

 private:
  ClassDravix& DX_;
};
