#pragma once
// The program's shared routines: the message box, the lookup of a loaded window by name,
// the register-word conversions, and the value formatting and edit-text parsing.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ClassDravix;
class QWidget;

namespace Global {

// The application title, the caption of most message boxes.
QString AppTitle();

// Message-box flags the program passes (the standard Windows type values).
enum MessageFlags : int32_t {
  MbOk = 0,
  MbYesNo = 4,
  MbQuestionYesNoCancel = 35,
  MbQuestionYesNo = 36,
  MbExclamation = 48,
  MbExclamationYesNo = 52,
  MbInformation = 64,
};
// Buttons as returned.
enum MessageResult : int32_t { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

struct MessageRecord {
  QString Prompt;
  int32_t Buttons = 0;
  QString Title;       // null when no title was given (platform default caption)
  bool Plain = false;  // a direct message box of the link path, not ShowMessage
};
// Tests install a handler that sees every message and answers it instead of a dialog.
// Returns the handler that was installed before; an empty handler restores the dialogs.
using MessageHandler = std::function<int32_t(const MessageRecord&)>;
MessageHandler SetMessageHandler(MessageHandler handler);

// Shows Prompt with the Windows flags Buttons (0, 4, 35, 36, 48, 52, 64) and returns the
// button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No. A null Title leaves the default caption,
// the program's title.
int32_t ShowMessage(const QString& Prompt, int32_t Buttons = 0, const QString& Title = QString());
// The same dialog for the few direct message boxes of the link path.
int32_t ShowPlainMessage(const QString& Prompt, int32_t Buttons = 0,
                         const QString& Title = QString());

// Index of the last loaded window named Name (index 0, the main window, is never
// examined); 0 when there is none.
int16_t FindFormIndex(const QString& Name);

// Register word <-> raw value. UnsignedToWord keeps the low 16 bits, so values outside
// -32768..65535 still give a defined word.
int32_t WordToUnsigned(int16_t Word);
int16_t UnsignedToWord(int32_t Value);

// A number as typed: blanks around it, an optional sign, digits with at most one "." as the
// decimal point, in every locale. Nothing for any other text: no "nan", no infinity, no
// number beyond a double, no exponent, no other decimal or group separator. The one reading
// of typed numbers, so that a number that is checked is the number that is used.
std::optional<double> ReadTypedNumber(const QString& Text);

// Formatting and parsing of raw values.
QString FormatScaled(int32_t Value, int16_t DecimalPlaces);
QString FormatWithUnits(const ClassDravix& DX, const QString& Text, int16_t UnitCode,
                        int32_t Max);
// Text without the unit text that the display appends to Tag's values, when Text ends with
// it exactly (case and blanks included): the unit Tag is shown with, else Tag's own unit.
QString StripUnitsSuffix(const ClassDravix& DX, const QString& Text, int16_t Tag);
QString FormatToParamDecimals(const ClassDravix& DX, const QString& Text, int16_t Tag);
// The digits of Text with its first "." removed, as an integer; nothing for an empty
// text or one that does not read as an integer.
std::optional<int32_t> RemoveDecimalPoint(const QString& Text);
// The typed number times 10^decimal places, halves away from zero; saturates at the
// 32-bit limits, and a text that is no number gives 0.
int32_t EditTextToRaw(const ClassDravix& DX, const QString& Text, int16_t Tag);

// Unit-code classes of the display.
bool IsSuffixUnitCode(int16_t UnitCode);
bool IsLookupUnitCode(int16_t UnitCode);

}  // namespace Global
