/*
 * Decides how a parameter editor opens and checks typed text before it is committed, reading
 * everything from ClassDravix. DecideOpen refuses, opens read-only, or picks a text box or list by
 * units through Properties and OpensTextBox. For a list, LookupItems builds the choices and
 * IndexOfValue finds the current one. CheckText turns the text into a raw value and checks its
 * range and, for destination selectors, the target tag.
 */
#include "editor/EditorRules.h"

#include <algorithm>

#include "model/ClassDravix.h"
#include "model/Global.h"

namespace EditorRules {

EditProperties Properties(const ClassDravix& dx, int16_t tag) {
  EditProperties p;
  dx.GetProperties(tag, p.DecimalPlaces, p.Units, p.Min, p.Max, p.Signed);
  return p;
}

bool OpensTextBox(int16_t units) {
  switch (units) {
    // Only these unit codes get a free text box; every other code opens a list.
    case 0: case 1: case 3: case 9: case 10: case 12: case 25: return true;
    default: return false;
  }
}

OpenDecision DecideOpen(const ClassDravix& dx, int16_t tag) {
  OpenDecision d;
  const int16_t linkedFrom = dx.LinkSource(tag);
  // The ICR run-mode refusal is checked first, so it wins even for linked or read-only parameters.
  if (dx.ParamIcrType(tag) && dx.InRunMode()) {
    d.Kind = OpenKind::Refused;
    d.Message = QStringLiteral("Cannot edit ICR type parameters while unit is in the run mode.");
    return d;
  }
  if (linkedFrom != 0) {
    d.Kind = OpenKind::Refused;
    d.Message = QStringLiteral("This parameter value is linked from (%1) %2.")
                    .arg(QString::number(linkedFrom), dx.ParamName(linkedFrom));
    return d;
  }
  // A linked read-only parameter reports the link message, because that check comes first.
  if (dx.ParamReadOnly(tag)) {
    d.Kind = OpenKind::ReadOnly;
    return d;
  }
  // A nonzero ParamSource replaces the tag as the value's source; 0 keeps the tag itself, but
  // Props are still read from the tag.
  d.SourceIndex = dx.ParamSource(tag) != 0 ? dx.ParamSource(tag) : tag;
  d.Props = Properties(dx, tag);
  d.Kind = OpensTextBox(d.Props.Units) ? OpenKind::TextBox : OpenKind::List;
  return d;
}

std::vector<LookupItem> LookupItems(const ClassDravix& dx, int16_t units, int32_t min,
                                    int32_t max) {
  std::vector<LookupItem> items;
  // The range is clipped to 0..UnitEntries-1: min -5 and max 3 give items 0 to 3, and min above
  // max gives an empty list.
  const int32_t first = std::max<int32_t>(min, 0);
  const int32_t last = std::min<int32_t>(max, ClassDravix::UnitEntries - 1);
  for (int32_t k = first; k <= last; ++k)
    items.push_back({k, dx.ParamLookUp(units, static_cast<int16_t>(k))});
  return items;
}

// Returns the first matching position, or -1 when no item has the value.
int IndexOfValue(const std::vector<LookupItem>& items, int32_t value) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Value == value) return static_cast<int>(i);
  return -1;
}

TextCheck CheckText(const ClassDravix& dx, int16_t editIndex, int16_t sourceIndex,
                    const QString& editText) {
  TextCheck check;
  // Empty text returns the default check without reading any properties.
  if (editText.isEmpty()) return check;
  // Limits and formatting come from the source parameter, while the destination checks below use
  // editIndex.
  const EditProperties p = Properties(dx, sourceIndex);

  const auto refuse = [&](const QString& message, int32_t buttons, const QString& title) {
    check.Result = TextCheck::Refuse;
    check.Message = message;
    check.Buttons = buttons;
    check.Title = title;
    return check;
  };
  // Both limits are shown through FormatRaw of the source, in the same form the user types.
  const auto refuseRange = [&] {
    return refuse(QStringLiteral("Please enter a value between ") + dx.FormatRaw(p.Min, sourceIndex) +
                      QStringLiteral(" and ") + dx.FormatRaw(p.Max, sourceIndex),
                  Global::MbOk, QString());
  };

  const QString number = Global::StripUnitsSuffix(dx, editText, sourceIndex);
  // Text that does not read as a number gets the same range message as an out-of-range value.
  if (!Global::ReadTypedNumber(number)) return refuseRange();
  const int32_t raw = Global::EditTextToRaw(dx, number.trimmed(), sourceIndex);
  if (raw < p.Min || raw > p.Max) return refuseRange();

  if (dx.ParamDestinationType(editIndex)) {
    // A destination selector's value names a tag: one outside the table names nothing.
    if (raw < 0 || raw >= dx.ParamCount()) return refuseRange();
    const auto target = static_cast<int16_t>(raw);
    if (dx.ParamReadOnly(target))
      return refuse(QStringLiteral("The destination cannot be set to a Read Only Tag value."),
                    Global::MbExclamation, Global::AppTitle());
    // IsLinkLocked returns the tag that already links the target, or 0 when none does.
    const int16_t lockedBy = dx.IsLinkLocked(target, editIndex);
    if (lockedBy != 0)
      return refuse(QStringLiteral("Parameter %1 (%2) is already linked via Parameter %3 (%4).")
                        .arg(editText, dx.ParamName(target), QString::number(lockedBy),
                             dx.ParamName(lockedBy)),
                    Global::MbExclamation, Global::AppTitle());
  }

  // Only a commit carries Raw, the value checked against the source's Min and Max.
  check.Result = TextCheck::Commit;
  check.Raw = raw;
  return check;
}

}  // namespace EditorRules
