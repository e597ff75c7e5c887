#pragma once
// The display-free rules of the parameter list: row texts and keys, the modified mark, the
// colour of a row and the filters that decide which tags the list shows.
#include <QString>

#include <cstdint>
#include <vector>

class ClassDravix;

namespace ParamListRules {

// Colours in the 0x00BBGGRR layout; values with the top bit set name a system colour.
constexpr uint32_t ColorDisabledText = 0x80000011;  // system: gray (disabled) text
constexpr uint32_t ColorButtonFace = 0x8000000F;    // system: button face
constexpr uint32_t ColorRed = 0x0000FF;
constexpr uint32_t ColorGreen = 0x008000;
constexpr uint32_t ColorBlue = 0xFF0000;
constexpr uint32_t ColorBlack = 0x000000;
constexpr uint32_t ColorGray = 0x808080;

// The tag padded on the left with spaces to three characters, so that sorting the texts
// orders the rows by tag: "  5", " 42", "123".
QString PaddedTagText(int16_t tag);
// "Key" followed by the tag: "Key5".
QString TagKey(int16_t tag);

// A writable parameter whose value differs from its preset.
bool IsModified(const ClassDravix& dx, int16_t tag);
// "*" when the value differs from the preset and the parameter is writable, else "".
QString ModifiedMark(const ClassDravix& dx, int16_t tag);

// Read-only gray, ICR type red in run mode and green otherwise, linked blue, else black.
uint32_t RowColor(const ClassDravix& dx, int16_t tag);

// The tree node whose parameters are listed: its key and its children's keys in tree order.
struct GroupSelection {
  QString Key;
  std::vector<QString> ChildKeys;
};

// The children's keys, each followed by a comma, with nothing between them.
QString ChildKeyList(const std::vector<QString>& childKeys);

// Works out ParamShow of every tag: the group filter of the selected node, then (while
// showOnlyModified) the modified filter and (while also hideLinked) the linked filter.
void ApplyFilters(ClassDravix& dx, const GroupSelection& selection, bool showOnlyModified,
                  bool hideLinked);

}  // namespace ParamListRules
