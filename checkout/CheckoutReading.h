#pragma once
// How the checkout windows read a tag for their display: only a tag the loaded model holds
// shows anything, so a model with fewer tags shows blanks instead of made-up zeros.
#include <QString>

#include <cstdint>

#include "checkout/CheckoutRules.h"
#include "model/ClassDravix.h"

namespace CheckoutReading {

inline bool Has(const ClassDravix& DX, int16_t Tag) { return Tag >= 0 && Tag < DX.ParamCount(); }

// The value's decimal text, empty for a missing tag.
inline QString Count(const ClassDravix& DX, int16_t Tag) {
  return Has(DX, Tag) ? CheckoutRules::DecimalText(DX.ParamValue(Tag)) : QString();
}

// The value formatted with the tag's decimal places and unit, empty for a missing tag.
inline QString Formatted(const ClassDravix& DX, int16_t Tag) {
  return Has(DX, Tag) ? DX.FormatRaw(DX.ParamValue(Tag), Tag) : QString();
}

// A bar's position for the tag's value plus offset, in the bar's range; the bottom of the
// bar for a missing tag. The sum is taken in 64 bits: a value from a file may lie anywhere
// in the 32-bit range, and the largest plus an offset would not fit.
inline int Bar(const ClassDravix& DX, int16_t Tag, int32_t offset, int minimum, int maximum) {
  if (!Has(DX, Tag)) return minimum;
  return CheckoutRules::BarPosition(int64_t{DX.ParamValue(Tag)} + offset, minimum, maximum);
}

// The value a picture follows; a missing tag reads as off.
inline int32_t Value(const ClassDravix& DX, int16_t Tag) { return Has(DX, Tag) ? DX.ParamValue(Tag) : 0; }

}  // namespace CheckoutReading
