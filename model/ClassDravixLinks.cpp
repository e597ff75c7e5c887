// Display properties (own, linked through source selectors, logic-gate inputs), the link
// rule run after each polled value, the searches over destination selectors, and the
// display text of a raw value.
#include <limits>

#include "model/ClassDravix.h"
#include "model/Global.h"

namespace {

// A selector's value as a tag number; a value that is no 16-bit number names nothing.
int16_t AsSelector(int32_t value) {
  // A value outside the 16-bit range, such as 70000, gives 0, which every caller treats as a
  // selector naming no tag.
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return 0;
  return int16_t(value);
}

// The number of dependents in the link map: a longer chain has closed into a loop.
constexpr int MaxChain = 18;

}  // namespace

// Maps a dependent tag to the tag holding its selector. Dependents come in pairs, so 29 and 31
// both follow the value of tag 15. Any other tag returns -1, which ends the chain in
// ResolveLinked.
int16_t ClassDravix::SourceSelectorOf(int16_t Tag) {
  switch (Tag) {
    case 29: case 31: return 15;
    case 30: case 32: return 16;
    case 45: case 49: return 41;
    case 46: case 50: return 42;
    case 47: case 51: return 43;
    case 48: case 52: return 44;
    case 71: case 72: return 65;
    case 92: case 94: return 90;
    case 93: case 95: return 91;
    default: return -1;
  }
}

// An invalid tag leaves every output as the caller set it. Min is written only when a pointer is
// passed, so callers passing nullptr keep their own Min.
void ClassDravix::OwnProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t* Min,
                                int32_t& Max, bool& Signed) const {
  if (!ValidTag(Tag)) return;
  const Param& p = table_[size_t(Tag)];
  DecimalPlaces = p.DecimalPlaces;
  Units = p.Units;
  if (Min) *Min = p.Min;
  Max = p.Max;
  Signed = p.Signed;
}

// Follows the link map from Tag to the tag whose properties it shows. A selector naming
// no tag of the table counts as none; a chain that closes into a loop resolves to Tag's
// own properties.
void ClassDravix::ResolveLinked(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                                int32_t& Max, bool& Signed, bool withGates) const {
  int16_t t = Tag;
  bool dependent = false;  // the chain ends at a dependent whose selector names nothing
  // Each hop reads the selector's value as the next tag. For example, tag 29 reads tag 15; if tag
  // 15 holds 45, the walk moves to 45 and then reads selector 41.
  for (int hops = 0;; ++hops) {
    const int16_t selector = SourceSelectorOf(t);
    if (selector < 0) break;
    const int16_t s = AsSelector(ParamValue(selector));
    // The walk stops at the current dependent when its selector names nothing. After MaxChain hops
    // it falls back to the starting tag. Both cases mark the result as a dependent, so Min is not
    // resolved.
    if (s == 0 || !ValidTag(s) || hops >= MaxChain) {
      if (hops >= MaxChain) t = Tag;
      dependent = true;
      break;
    }
    t = s;
  }
  // The twelve gate-input tags take their properties from the gate table rather than their own
  // row.
  if (withGates && t >= TagGateInput && t <= TagGateInput + 11) {
    // Offsets 0–3 give input 1, 4–7 give input 2 and 8–11 give input 3. For example, offset 5
    // gives input 2.
    const int16_t input = int16_t((t - TagGateInput) / 4 + 1);
    // The mode tag lies 4·input below t. For offset 5 that is TagGateInput+5−8, three tags below
    // TagGateInput.
    const int32_t code = ParamValue(int16_t(t - 4 * input));
    // A code outside 16 bits becomes -1. GetLogicGateProperties ignores that mode and leaves the
    // outputs untouched.
    const int16_t mode = (code < std::numeric_limits<int16_t>::min() || code > std::numeric_limits<int16_t>::max())
                             ? int16_t(-1)
                             : int16_t(code);
    // On this path Min and Signed keep the caller's values.
    GetLogicGateProperties(mode, input, DecimalPlaces, Units, Max);
    return;
  }
  // Min is filled only in the gate-aware modes and only when the walk ended on a tag that is not
  // an unresolved dependent.
  OwnProperties(t, DecimalPlaces, Units, (withGates && !dependent) ? &Min : nullptr, Max, Signed);
}

void ClassDravix::GetHVLProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                                   int32_t& Max, bool& Signed) const {
  // Follows links but skips the gate table and never writes Min.
  ResolveLinked(Tag, DecimalPlaces, Units, Min, Max, Signed, false);
}

void ClassDravix::GetPIDProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                                   int32_t& Max, bool& Signed) const {
  ResolveLinked(Tag, DecimalPlaces, Units, Min, Max, Signed, true);
}

void ClassDravix::GetWNDLProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                                    int32_t& Max, bool& Signed) const {
  ResolveLinked(Tag, DecimalPlaces, Units, Min, Max, Signed, true);
}

// Ignores links and gates, and leaves Min as the caller set it.
void ClassDravix::GetTPXProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& /*Min*/,
                                   int32_t& Max, bool& Signed) const {
  OwnProperties(Tag, DecimalPlaces, Units, nullptr, Max, Signed);
}

void ClassDravix::GetProperties(int16_t Tag, int16_t& DecimalPlaces, int16_t& Units, int32_t& Min,
                                int32_t& Max, bool& Signed) const {
  // Model 1 and models 2–3 resolve with gate inputs. Any number outside 1–4 follows links without
  // gates or Min.
  switch (model_) {
    case 1: GetPIDProperties(Tag, DecimalPlaces, Units, Min, Max, Signed); break;
    case 2:
    case 3: GetWNDLProperties(Tag, DecimalPlaces, Units, Min, Max, Signed); break;
    case 4:
      // The second hardware has no link map and no gates: the editor takes every tag's own
      // properties, limits included.
      OwnProperties(Tag, DecimalPlaces, Units, &Min, Max, Signed);
      break;
    default: GetHVLProperties(Tag, DecimalPlaces, Units, Min, Max, Signed); break;
  }
}

// Picks a property set by the gate mode and the input's position. For example, mode 21 with input
// 2 gives C: 0 places, unit 0, max 15. An unknown mode or an index outside 1–3 changes nothing.
void ClassDravix::GetLogicGateProperties(int16_t Mode, int16_t Index, int16_t& DecimalPlaces,
                                         int16_t& Units, int32_t& Max) {
  struct Set {
    int16_t dp, units;
    int32_t max;
  };
  static constexpr Set A{2, 1, 20000}, B{0, 2, 1}, C{0, 0, 15}, D{1, 9, 4000};
  // Checked first because row[Index - 1] is indexed without further bounds.
  if (Index < 1 || Index > 3) return;
  const Set* row[3] = {nullptr, nullptr, nullptr};
  switch (Mode) {
    case 0: case 1: case 15: case 16: case 17: case 18: case 19: case 20:
      row[0] = &A; row[1] = &A; row[2] = &A; break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 22:
      row[0] = &B; row[1] = &B; row[2] = &B; break;
    case 9: case 10: case 11: case 12: case 13: case 14:
      row[0] = &A; row[1] = &A; row[2] = &B; break;
    case 21: row[0] = &A; row[1] = &C; row[2] = &A; break;
    case 23: case 24: row[0] = &A; row[1] = &B; row[2] = &A; break;
    case 25: case 26: case 27: case 28: case 29: case 30:
      row[0] = &B; row[1] = &D; row[2] = &B; break;
    default: return;
  }
  const Set& s = *row[Index - 1];
  DecimalPlaces = s.dp;
  Units = s.units;
  Max = s.max;
}

// Returns the lowest tag, other than TagToIgnore, that is a destination and whose value names Tag.
int16_t ClassDravix::IsLinkLocked(int16_t Tag, int16_t TagToIgnore) const {
  // A value of 0 names no tag, so it cannot be locked.
  if (Tag == 0) return 0;
  for (int16_t i = 0; ValidTag(i); ++i) {
    if (i == TagToIgnore) continue;
    const Param& p = table_[size_t(i)];
    if (p.DestinationType && p.Value == Tag) return i;
  }
  return 0;
}

// Like IsLinkLocked but with no tag skipped. The lowest matching destination wins.
int16_t ClassDravix::LinkSource(int16_t Tag) const {
  if (Tag == 0) return 0;
  for (int16_t i = 0; ValidTag(i); ++i) {
    const Param& p = table_[size_t(i)];
    if (p.DestinationType && p.Value == Tag) return i;
  }
  return 0;
}

// Pulls the dependent's value into its source's Min..Max. Max is tested first, so only one bound
// is ever applied.
void ClassDravix::ClampToSourceRange(int16_t Tag, int16_t SourceTag) {
  if (!ValidTag(Tag) || !ValidTag(SourceTag)) return;
  int32_t& v = table_[size_t(Tag)].Value;
  const Param& src = table_[size_t(SourceTag)];
  if (v > src.Max)
    v = src.Max;
  else if (v < src.Min)
    v = src.Min;
}

void ClassDravix::LinkRuleBaseHardware(int16_t Tag) {
  // A save value of 1 clears the device-unsaved flag. The save tag is never a selector, so link
  // handling ends here.
  if (Tag == TagSave) {
    if (ParamValue(TagSave) == 1) dxChangesNeedSaving_ = false;
    return;
  }
  // Each selector feeds exactly two dependents in SourceSelectorOf, so two slots hold them all.
  int16_t dependents[2] = {-1, -1};
  for (int16_t d : {29, 30, 31, 32, 45, 46, 47, 48, 49, 50, 51, 52, 71, 72, 92, 93, 94, 95})
    if (SourceSelectorOf(d) == Tag) (dependents[0] < 0 ? dependents[0] : dependents[1]) = d;
  // A tag that selects for no dependent needs no further work.
  if (dependents[0] < 0) return;
  const int16_t v = AsSelector(ParamValue(Tag));
  for (int16_t d : dependents) {
    if (!ValidTag(d)) continue;
    // Source is stored even when 0, so a dependent can lose its link.
    table_[size_t(d)].Source = v;
    if (v != 0) ClampToSourceRange(d, v);  // a value naming no tag clamps nothing
  }
}

void ClassDravix::ParamChangedHvl(int16_t Tag) { LinkRuleBaseHardware(Tag); }
void ClassDravix::ParamChangedPid(int16_t Tag) { LinkRuleBaseHardware(Tag); }
void ClassDravix::ParamChangedWndl(int16_t Tag) { LinkRuleBaseHardware(Tag); }

// This model has no link map, so only the save flag is handled.
void ClassDravix::ParamChangedTpx(int16_t Tag) {
  if (Tag == TagSave && ParamValue(TagSave) == 1) dxChangesNeedSaving_ = false;
}

// A model number outside 1–4 runs no rule.
void ClassDravix::ParamChanged(int16_t Tag) {
  switch (model_) {
    case 1: ParamChangedHvl(Tag); break;
    case 2: ParamChangedPid(Tag); break;
    case 3: ParamChangedWndl(Tag); break;
    case 4: ParamChangedTpx(Tag); break;
    default: break;
  }
}

// The outputs start at zero, so a tag the resolver leaves unset formats as a plain number. For
// example, 1234 with 2 places gives "12.34" before any unit is added.
QString ClassDravix::FormatWith(int32_t Value, int16_t Tag,
                                void (ClassDravix::*resolver)(int16_t, int16_t&, int16_t&, int32_t&,
                                                              int32_t&, bool&) const) const {
  int16_t dp = 0, units = 0;
  int32_t min = 0, max = 0;
  bool isSigned = false;
  (this->*resolver)(Tag, dp, units, min, max, isSigned);
  return Global::FormatWithUnits(*this, Global::FormatScaled(Value, dp), units, max);
}

QString ClassDravix::FormatRawHvl(int32_t Value, int16_t Tag) const {
  return FormatWith(Value, Tag, &ClassDravix::GetHVLProperties);
}
QString ClassDravix::FormatRawPid(int32_t Value, int16_t Tag) const {
  return FormatWith(Value, Tag, &ClassDravix::GetPIDProperties);
}
QString ClassDravix::FormatRawWndl(int32_t Value, int16_t Tag) const {
  return FormatWith(Value, Tag, &ClassDravix::GetWNDLProperties);
}
QString ClassDravix::FormatRawTpx(int32_t Value, int16_t Tag) const {
  return FormatWith(Value, Tag, &ClassDravix::GetTPXProperties);
}

QString ClassDravix::FormatRaw(int32_t Value, int16_t Tag) const {
  switch (model_) {
    case 1: return FormatRawHvl(Value, Tag);
    case 2: return FormatRawPid(Value, Tag);
    case 3: return FormatRawWndl(Value, Tag);
    case 4: return FormatRawTpx(Value, Tag);
    // A model outside 1–4 gives a null string.
    default: return QString();
  }
}
