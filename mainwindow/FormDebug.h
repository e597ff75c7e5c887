#pragma once
// A test window: shows every second whether the device holds unsaved changes and can set
// the user-defined unit text.
#include <QWidget>

class ClassDravix;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class FormDebug : public QWidget {
  Q_OBJECT
 public:
  explicit FormDebug(ClassDravix& DX, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* CommandClose = nullptr;
  QTimer* Timer1 = nullptr;

  void Timer1_Timer();
  void Command1_Click();
  void CommandClose_Click();

 private:
  ClassDravix& DX_;
};
