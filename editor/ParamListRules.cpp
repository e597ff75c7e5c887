/*
 * Derives what the parameter list shows for each tag from a ClassDravix: its row text and key, its
 * modified mark, its colour and its show flag. ApplyFilters first marks every tag shown, then
 * hides tags by group and then by modified or linked state, so its result is ready once it
 * returns.
 */
#include "editor/ParamListRules.h"

#include "model/ClassDravix.h"

namespace ParamListRules {

// rightJustified does not cut longer text, so a four-digit tag keeps all four characters.
QString PaddedTagText(int16_t tag) { return QString::number(tag).rightJustified(3, QLatin1Char(' ')); }

QString TagKey(int16_t tag) { return QStringLiteral("Key") + QString::number(tag); }

bool IsModified(const ClassDravix& dx, int16_t tag) {
  return dx.ParamValue(tag) != dx.ParamPreset(tag) && !dx.ParamReadOnly(tag);
}

QString ModifiedMark(const ClassDravix& dx, int16_t tag) {
  return IsModified(dx, tag) ? QStringLiteral("*") : QString();
}

// The checks run in this order, so a read-only ICR parameter is gray and a linked ICR parameter is
// red or green.
uint32_t RowColor(const ClassDravix& dx, int16_t tag) {
  if (dx.ParamReadOnly(tag)) return ColorDisabledText;
  if (dx.ParamIcrType(tag)) return dx.InRunMode() ? ColorRed : ColorGreen;
  if (dx.LinkSource(tag) != 0) return ColorBlue;
  return ColorBlack;
}

QString ChildKeyList(const std::vector<QString>& childKeys) {
  QString list;
  for (const QString& key : childKeys) list += key + QLatin1Char(',');
  return list;
}

void ApplyFilters(ClassDravix& dx, const GroupSelection& selection, bool showOnlyModified,
                  bool hideLinked) {
  const int16_t count = dx.ParamCount();
  for (int16_t tag = 0; tag < count; ++tag) dx.SetParamShow(tag, true);

  // The root lists every tag. A node with children matches Groups against its children's keys
  // only, and a leaf matches its own key exactly.
  if (selection.Key != QStringLiteral("Root")) {
    if (!selection.ChildKeys.empty()) {
      // A Group is found anywhere within the key list, whatever its case: an empty Group,
      // or a fragment of a child's key, counts as found.
      const QString keyList = ChildKeyList(selection.ChildKeys);
      for (int16_t tag = 0; tag < count; ++tag)
        if (!keyList.contains(dx.ParamGroup(tag), Qt::CaseInsensitive))
          dx.SetParamShow(tag, false);
    } else {
      for (int16_t tag = 0; tag < count; ++tag)
        if (dx.ParamGroup(tag) != selection.Key) dx.SetParamShow(tag, false);
    }
  }

  if (!showOnlyModified) return;
  for (int16_t tag = 0; tag < count; ++tag) {
    if (!IsModified(dx, tag)) dx.SetParamShow(tag, false);
    // hideLinked takes effect only after the early return above, so it has no effect while
    // showOnlyModified is false.
    if (hideLinked && dx.LinkSource(tag) != 0) dx.SetParamShow(tag, false);
  }
}

}  // namespace ParamListRules
