/*
 * Declares the notes window, bound to one ClassDravix for its whole life and closed through
 * ChildWindow by either button.
 */
#pragma once
// Editor of the parameter file's notes (at most 512 characters).
#include <QWidget>

class ClassDravix;
class QPlainTextEdit;
class QPushButton;

class FormNotes : public QWidget {
  Q_OBJECT
 public:
  // The cap applies to the loaded notes and every edit.
  static constexpr int MaxLength = 512;
  explicit FormNotes(ClassDravix& DX, QWidget* parent = nullptr);

  QPlainTextEdit* TextNotes = nullptr;
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandClose = nullptr;

  void CommandOK_Click();
  void CommandClose_Click();

 private:
  void LimitLength();
  ClassDravix& DX_;
};
