/*
 * Builds the model picker from DX. An invisible template option comes first, then one option for
 * each model from 1 to ModelsDefined, each placed below the last. The OK and Cancel buttons and
 * the window height follow the last option. Clicking an option stores its number in Model and
 * enables OK, and only OK clears Cancel.
 */
#include "mainwindow/FormSelectModel.h"

#include <QPushButton>
#include <QRadioButton>

#include "model/ClassDravix.h"
#include "platform/Twips.h"

namespace {
// The outer height laid out for the window includes its caption and borders.
constexpr int kCaptionAndBorders = 405;
constexpr int kOptionLeft = 600, kOptionTop = 240, kOptionWidth = 1575, kOptionHeight = 255;
}  // namespace

FormSelectModel::FormSelectModel(const ClassDravix& DX, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormSelectModel"));
  setWindowTitle(QStringLiteral("Select Model"));
  setModal(true);

  auto* templateOption = new QRadioButton(QStringLiteral("OptionModel(0)"), this);
  Twips::Place(templateOption, kOptionLeft, kOptionTop, kOptionWidth, kOptionHeight);
  templateOption->setVisible(false);
  OptionModel.push_back(templateOption);

  CommandOK = new QPushButton(QStringLiteral("OK"), this);
  CommandOK->setEnabled(false);
  CommandClose = new QPushButton(QStringLiteral("Cancel"), this);

  Cancel = true;
  const int16_t n = DX.ModelsDefined();
  int top = kOptionTop;
  for (int16_t i = 1; i <= n; ++i) {
    // Each option after the first sits 355 twips (255 height plus 100 gap) below the one before:
    // with three models the tops are 240, 595 and 950.
    if (i > 1) top += kOptionHeight + 100;
    auto* option = new QRadioButton(DX.ModelTableNames(i), this);
    Twips::Place(option, kOptionLeft, top, kOptionWidth, kOptionHeight);
    option->setVisible(true);
    OptionModel.push_back(option);
    connect(option, &QRadioButton::clicked, this, [this, i] { OptionModel_Click(i); });
  }
  const int buttonTop = top + kOptionHeight + 200;
  Twips::Place(CommandOK, 120, buttonTop, 1095, 375);
  Twips::Place(CommandClose, 1440, buttonTop, 1095, 375);
  // For three models the buttons sit at 950 + 255 + 200 = 1405, and the client height is 1405 +
  // 375 + 600 − 405 = 1975 twips.
  Twips::SetClientSize(this, 2655, buttonTop + 375 + 600 - kCaptionAndBorders);

  connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
  connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
}

void FormSelectModel::OptionModel_Click(int16_t Index) {
  CommandOK->setEnabled(true);
  Model = Index;
}

void FormSelectModel::CommandOK_Click() {
  Cancel = false;
  QDialog::accept();
}

// The base reject is called directly, because the override routes back here.
void FormSelectModel::CommandClose_Click() { QDialog::reject(); }

void FormSelectModel::reject() { CommandClose_Click(); }
