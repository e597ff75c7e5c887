#include "model/TextBoxFunctions.h"

#include <QLineEdit>
#include <QLocale>

#include "model/Global.h"

namespace TextBoxFunctions {

void SelectAllText(QLineEdit* Box) {
  if (Box) Box->setSelection(0, int(Box->text().size()));
}

bool ValidateNumericEntry(QLineEdit* Box, const QString& FieldName, int32_t Min, int32_t Max) {
  const QString text = Box ? Box->text().trimmed() : QString();
  bool ok = false;
  double value = 0;
  if (!text.isEmpty()) {
    value = QLocale::system().toDouble(text, &ok);
    if (!ok) value = QLocale::c().toDouble(text, &ok);
  }
  if (ok && !(value < double(Min)) && !(value > double(Max))) return true;
  Global::ShowMessage(QStringLiteral("Please enter a numeric value between\r\n%1 and %2 for %3.")
                          .arg(Min)
                          .arg(Max)
                          .arg(FieldName),
                      Global::MbExclamation, Global::AppTitle());
  return false;
}

}  // namespace TextBoxFunctions
