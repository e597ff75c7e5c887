/*
 * Sets up a progress window: the bar spans 0 to DX's ParamCount and starts empty with no
 * percentage text, and the label starts blank.
 */
#include "mainwindow/FormProgressBar.h"

#include <QLabel>
#include <QProgressBar>

#include "model/ClassDravix.h"
#include "platform/Twips.h"

FormProgressBar::FormProgressBar(const ClassDravix& DX, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormProgressBar"));
  setWindowTitle(QStringLiteral("Progress"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  Twips::Place(ProgressBar1, 120, 240, 4455, 255);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Twips::Place(Label1, 240, 600, 1575, 255);
  Twips::SetClientSize(this, 4680, 930);

  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(ProgressBar1->minimum());
  // The count is read once here; a parameter count that changes later is not followed.
  ProgressBar1->setMaximum(DX.ParamCount());
  Label1->setText(QString());
}
