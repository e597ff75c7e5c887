/*
 * Edits the user-defined unit text: the box opens with DX's current text for UserUnitsCode and
 * holds at most seven characters; OK hands the text to DefineUserUnits and closes, while Cancel
 * and Esc close without a change.
 */
#include "mainwindow/FormPreferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "model/ClassDravix.h"
#include "platform/ChildWindow.h"
#include "platform/Twips.h"

FormPreferences::FormPreferences(ClassDravix& DX, QWidget* parent) : QWidget(parent), DX_(DX) {
  setObjectName(QStringLiteral("FormPreferences"));
  setWindowTitle(QStringLiteral("Preferences"));
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  Twips::SetClientSize(this, 2670, 1455);
  lblUnitOfMeasure = new QLabel(QStringLiteral("Unit of Measure:"), this);
  lblUnitOfMeasure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Twips::Place(lblUnitOfMeasure, 120, 240, 1335, 255);
  TextUnitOfMeasure = new QLineEdit(QStringLiteral(" Inches"), this);
  // The limit also cuts any text set later, so a longer stored unit text is shown, and saved by
  // OK, as its first seven characters.
  TextUnitOfMeasure->setMaxLength(7);
  Twips::Place(TextUnitOfMeasure, 1680, 240, 615, 285);
  CommandOK = new QPushButton(QStringLiteral("OK"), this);
  Twips::Place(CommandOK, 120, 840, 1095, 375);
  CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
  Twips::Place(CommandCancel, 1440, 840, 1095, 375);

  TextUnitOfMeasure->setText(DX_.ParamLookUp(ClassDravix::UserUnitsCode, 0));
  connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
  connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { CommandCancel_Click(); });
}

void FormPreferences::CommandOK_Click() {
  // The text goes over exactly as shown, leading and trailing blanks included, and the window
  // closes right after the call.
  DX_.DefineUserUnits(TextUnitOfMeasure->text());
  ChildWindow::Unload(this);
}

void FormPreferences::CommandCancel_Click() { ChildWindow::Unload(this); }
