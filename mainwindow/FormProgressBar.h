#pragma once
// The progress of a whole-table download: the bar runs over the tags and the label names
// the tag being written.
#include <QWidget>

class ClassDravix;
class QLabel;
class QProgressBar;

class FormProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit FormProgressBar(const ClassDravix& DX, QWidget* parent = nullptr);

  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label1 = nullptr;
};
