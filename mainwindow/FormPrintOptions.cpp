/*
 * A modal print-options dialog. Two options choose between all parameters and only the modified
 * read/write ones, and the Hide Linked box is enabled only while the second is picked. OK accepts
 * and leaves Cancel false. Cancel, Esc and the close box all pass through CommandCancel_Click,
 * which sets Cancel before it rejects.
 */
#include "mainwindow/FormPrintOptions.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Twips.h"

FormPrintOptions::FormPrintOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPrintOptions"));
  setWindowTitle(QStringLiteral("Select Print Options"));
  Twips::SetClientSize(this, 2850, 1890);

  // Neither option starts checked and Hide Linked starts enabled; OptionPrint_Click changes the
  // box only once an option is clicked.
  OptionPrint[0] = new QRadioButton(QStringLiteral("All Parameters"), this);
  OptionPrint[0]->setToolTip(QStringLiteral("Print All Parameters"));
  Twips::Place(OptionPrint[0], 120, 120, 1575, 255);
  OptionPrint[1] = new QRadioButton(QStringLiteral("Modified R/W Parameters"), this);
  OptionPrint[1]->setToolTip(
      QStringLiteral("Print Only Read/Write Parameters that have been modified."));
  Twips::Place(OptionPrint[1], 120, 480, 2535, 255);
  CommandOK = new QPushButton(QStringLiteral("OK"), this);
  CommandOK->setToolTip(QStringLiteral("Start Print Job"));
  CommandOK->setDefault(true);
  Twips::Place(CommandOK, 120, 1320, 1215, 375);
  CheckHideLinked = new QCheckBox(QStringLiteral("Hide Linked"), this);
  CheckHideLinked->setToolTip(
      QStringLiteral("Hide parameters whose value is set via another parameter (i.e. linked)."));
  Twips::Place(CheckHideLinked, 480, 840, 1335, 255);
  CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
  CommandCancel->setToolTip(QStringLiteral("Cancel Print Job"));
  Twips::Place(CommandCancel, 1440, 1320, 1215, 375);
  // Tab runs down the two options, to OK, back up to Hide Linked and on to Cancel.
  setTabOrder(OptionPrint[0], OptionPrint[1]);
  setTabOrder(OptionPrint[1], CommandOK);
  setTabOrder(CommandOK, CheckHideLinked);
  setTabOrder(CheckHideLinked, CommandCancel);

  connect(OptionPrint[0], &QRadioButton::clicked, this, [this] { OptionPrint_Click(0); });
  connect(OptionPrint[1], &QRadioButton::clicked, this, [this] { OptionPrint_Click(1); });
  connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
  connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
  Cancel = false;
}

void FormPrintOptions::OptionPrint_Click(int Index) { CheckHideLinked->setEnabled(Index == 1); }

void FormPrintOptions::CommandOK_Click() { QDialog::accept(); }

void FormPrintOptions::CommandCancel_Click() {
  Cancel = true;
  // The base class's reject is called, not the override, which would call back here without end.
  QDialog::reject();
}

void FormPrintOptions::reject() { CommandCancel_Click(); }
