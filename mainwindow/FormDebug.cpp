/*
 * A test window over DX: a one-second timer started in the constructor shows in Label1 whether the
 * device holds unsaved changes, Command1 passes Text1's text to DefineUserUnits, and Close unloads
 * the window through ChildWindow.
 */
#include "mainwindow/FormDebug.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "model/ClassDravix.h"
#include "platform/ChildWindow.h"
#include "platform/Twips.h"

FormDebug::FormDebug(ClassDravix& DX, QWidget* parent) : QWidget(parent), DX_(DX) {
  setObjectName(QStringLiteral("FormDebug"));
  setWindowTitle(QStringLiteral("FormDebug"));
  Twips::SetClientSize(this, 4680, 3090);
  Label1 = new QLabel(QStringLiteral("Label1"), this);
  Twips::Place(Label1, 480, 600, 1095, 255);
  Text1 = new QLineEdit(QStringLiteral("Text1"), this);
  Twips::Place(Text1, 3120, 360, 975, 375);
  Command1 = new QPushButton(QStringLiteral("Command1"), this);
  Twips::Place(Command1, 360, 1200, 1095, 495);
  Command2 = new QPushButton(QStringLiteral("Command1"), this);
  Twips::Place(Command2, 360, 1800, 1095, 495);
  CommandClose = new QPushButton(QStringLiteral("Close"), this);
  Twips::Place(CommandClose, 3240, 2160, 1095, 495);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
  Timer1->start();
}

// Runs on each timeout of the constructor's timer, so the label can trail a change by about a
// second.
void FormDebug::Timer1_Timer() {
  Label1->setText(DX_.DXChangesNeedSaving() ? QStringLiteral("True") : QStringLiteral("False"));
}

void FormDebug::Command1_Click() {
  // The unit text table exists only once a model is loaded.
  if (DX_.Model() == 0) return;
  DX_.DefineUserUnits(Text1->text());
}

// Close ends the window the way the other child windows end theirs, through ChildWindow::Unload.
void FormDebug::CommandClose_Click() { ChildWindow::Unload(this); }
