/*
 * Checks line-edit text. NumericEntry reads the text through Global::ReadTypedNumber. If the read
 * fails or the value lies outside Min..Max, it shows one warning and gives nothing.
 * ValidateNumericEntry only reports whether a number came back.
 */
#include "model/TextBoxFunctions.h"

#include <QLineEdit>

#include "model/Global.h"

namespace TextBoxFunctions {

void SelectAllText(QLineEdit* Box) {
  if (Box) Box->setSelection(0, int(Box->text().size()));
}

std::optional<double> NumericEntry(QLineEdit* Box, const QString& FieldName, int32_t Min,
                                   int32_t Max) {
  // A null box is read as empty text.
  const auto value = Global::ReadTypedNumber(Box ? Box->text() : QString());
  if (value && *value >= double(Min) && *value <= double(Max)) return value;
  Global::ShowMessage(QStringLiteral("Please enter a numeric value between\r\n%1 and %2 for %3.")
                          .arg(Min)
                          .arg(Max)
                          .arg(FieldName),
                      Global::MbExclamation, Global::AppTitle());
  return std::nullopt;
}

bool ValidateNumericEntry(QLineEdit* Box, const QString& FieldName, int32_t Min, int32_t Max) {
  return NumericEntry(Box, FieldName, Min, Max).has_value();
}

}  // namespace TextBoxFunctions
