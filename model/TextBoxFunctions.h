#pragma once
// Text-box routines shared by the dialogs and the in-place editor.
#include <QString>

#include <cstdint>

class QLineEdit;

namespace TextBoxFunctions {

// Selects the whole text so that typing replaces it.
void SelectAllText(QLineEdit* Box);

// True when the box holds a number within Min..Max (need not be whole). Otherwise warns
// "Please enter a numeric value between" / "<Min> and <Max> for <FieldName>." and returns
// false, leaving the box's text, selection and focus alone.
bool ValidateNumericEntry(QLineEdit* Box, const QString& FieldName, int32_t Min, int32_t Max);

}  // namespace TextBoxFunctions
