/*
 * Builds a fixed-size dialog with two buttons, each wired by a lambda to pass its fixed index, 0
 * or 1. The handler stores the index in Selection and hides the dialog, so a modal caller resumes
 * and reads it. Form_Load resets Selection to -1 at construction.
 */
#include "checkout/FormHardwareSel.h"

#include <QPushButton>

#include "platform/Twips.h"

FormHardwareSel::FormHardwareSel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormHardwareSel"));
  setWindowTitle(QStringLiteral("Select Hardware"));
  Twips::SetClientSize(this, 3150, 960);
  cmdDX5200[0] = new QPushButton(QStringLiteral("DX5200-XXX"), this);
  Twips::Place(cmdDX5200[0], 120, 240, 1335, 495);
  cmdDX5210 = new QPushButton(QStringLiteral("DX5210-XXX"), this);
  Twips::Place(cmdDX5210, 1680, 240, 1335, 495);
  connect(cmdDX5200[0], &QPushButton::clicked, this, [this] { cmdDX5200_Click(0); });
  // The lambda hard-codes index 1 for this button.
  connect(cmdDX5210, &QPushButton::clicked, this, [this] { cmdDX5210_Click(1); });
  Form_Load();
}

void FormHardwareSel::Form_Load() { Selection = -1; }

void FormHardwareSel::cmdDX5200_Click(int16_t Index) {
  Selection = Index;
  hide();
}

// The second button chooses its hardware the same way as the first.
void FormHardwareSel::cmdDX5210_Click(int16_t Index) {
  Selection = Index;
  hide();
}
