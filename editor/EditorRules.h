#pragma once
// The display-free rules of the in-place value editor: whether a double-clicked parameter
// may be edited and with which editor, what the drop-down list offers, and the checks a
// typed entry passes before it is committed to the model.
#include <QString>

#include <cstdint>
#include <vector>

class ClassDravix;

namespace EditorRules {

// The properties an entry is parsed, checked and shown with (GetProperties from zero).
struct EditProperties {
  int16_t DecimalPlaces = 0;
  int16_t Units = 0;
  int32_t Min = 0;
  int32_t Max = 0;
  bool Signed = false;
};
EditProperties Properties(const ClassDravix& dx, int16_t tag);

// Unit codes 0, 1, 3, 9, 10, 12 and 25 are typed in the text box; every other code picks
// one of its unit's texts from the drop-down list.
bool OpensTextBox(int16_t units);

enum class OpenKind { Refused, ReadOnly, TextBox, List };
struct OpenDecision {
  OpenKind Kind = OpenKind::ReadOnly;
  QString Message;          // Refused: shown with the exclamation icon and the app title
  int16_t SourceIndex = 0;  // the tag whose properties parse, check and show the entry
  EditProperties Props;     // of the edited tag itself: the editor kind and the list's range
};
// The checks of a double-click on the Value cell of tag, in their order: an ICR type
// parameter in run mode, a linked parameter, a read-only one (refused without a message).
OpenDecision DecideOpen(const ClassDravix& dx, int16_t tag);

// One item of the drop-down list and the value that picking it commits.
struct LookupItem {
  int32_t Value = 0;
  QString Text;
};
// The unit's entries for the values min..max. Only entries that exist (0..30) are offered,
// so no pick can commit a value outside min..max or name an entry the unit lacks.
std::vector<LookupItem> LookupItems(const ClassDravix& dx, int16_t units, int32_t min,
                                    int32_t max);
// The index of the item standing for value, or -1 when the value has no item.
int IndexOfValue(const std::vector<LookupItem>& items, int32_t value);

struct TextCheck {
  enum Kind { Nothing, Commit, Refuse };
  Kind Result = Nothing;
  int32_t Raw = 0;           // Commit: the raw value to assign
  QString Message;           // Refuse: the message and its flags and caption
  int32_t Buttons = 0;
  QString Title;             // null = the message box's default caption
};
// The commit checks of a typed entry for editIndex, parsed with the properties of
// sourceIndex: empty text commits nothing; a non-numeric or out-of-range entry is refused
// with the range message; a destination selector may not name a read-only tag, a tag that
// is not in the table, or a tag another destination selector already names.
TextCheck CheckText(const ClassDravix& dx, int16_t editIndex, int16_t sourceIndex,
                    const QString& editText);

}  // namespace EditorRules
