#pragma once
// Text-box routines shared by the dialogs and the in-place editor.
#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace TextBoxFunctions {

// Selects the whole text so that typing replaces it.
void SelectAllText(QLineEdit* Box);

// The box's number (Global::ReadTypedNumber) when it lies within Min..Max; it need not be
// whole. Otherwise warns "Please enter a numeric value between" / "<Min> and <Max> for
// <FieldName>." and gives nothing, leaving the box's text, selection and focus alone.
std::optional<double> NumericEntry(QLineEdit* Box, const QString& FieldName, int32_t Min,
                                   int32_t Max);
// True when NumericEntry gives a number.
bool ValidateNumericEntry(QLineEdit* Box, const QString& FieldName, int32_t Min, int32_t Max);

}  // namespace TextBoxFunctions
