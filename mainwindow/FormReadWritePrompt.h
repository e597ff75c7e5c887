#pragma once
// The question asked when going online: read the device's parameters, write the loaded
// ones into it, or cancel. The caller shows it modally, reads OptionSelected and deletes it,
// so every question starts afresh.
#include <QDialog>

#include <cstdint>

class ClassDravix;
class QToolBar;
class QToolButton;

class FormReadWritePrompt : public QDialog {
  Q_OBJECT
 public:
  enum Option : int16_t { OptionRead = 0, OptionWrite = 1, OptionCancel = 2 };

  explicit FormReadWritePrompt(const ClassDravix& DX, QWidget* parent = nullptr);

  int16_t OptionSelected = OptionCancel;
  QToolBar* Toolbar1 = nullptr;
  // The toolbar's button with key "Read", "Write" or "Cancel"; null for another key.
  QToolButton* Button(const QString& key) const;

  void Toolbar1_ButtonClick(const QString& key);

 protected:
  void reject() override;
};
