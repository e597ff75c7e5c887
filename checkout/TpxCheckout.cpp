/*
 * Reads and writes model 4's checkout values. Read fills a View in one pass over the tag tables
 * through CheckoutReading's Formatted, Count, Bar and Value helpers. AnalogOption and RelayClick
 * bound-check their index and write through CheckoutRules under kHardware.
 */
#include "checkout/TpxCheckout.h"

#include "checkout/CheckoutReading.h"
#include "model/ClassDravix.h"

namespace TpxCheckout {

using namespace CheckoutReading;

View Read(const ClassDravix& DX) {
  View v;
  for (size_t i = 0; i < v.AinVolts.size(); ++i) {
    v.AinVolts[i] = Formatted(DX, TagTpxAinVolts[i]);
    v.AinStatus[i] = Count(DX, TagTpxAinStatus[i]);
    // With offset 4096, a count of -4096 fills 0 and 4095 fills 8191.
    v.AinBar[i] = Bar(DX, TagTpxAinStatus[i], AinBarOffset, 0, AinBarMax);
  }
  for (size_t i = 0; i < v.CinMa.size(); ++i) {
    v.CinMa[i] = Formatted(DX, TagTpxCinMa[i]);
    v.CinStatus[i] = Count(DX, TagTpxCinStatus[i]);
    // Current bars pass 0 as the offset, so the count is not shifted.
    v.CinBar[i] = Bar(DX, TagTpxCinStatus[i], 0, 0, CinBarMax);
  }
  for (size_t i = 0; i < v.FinHertz.size(); ++i) {
    v.FinHertz[i] = Formatted(DX, TagTpxFinHertz[i]);
    v.FinBar[i] = Bar(DX, TagTpxFinHertz[i], 0, 0, FinBarMax);
  }
  for (size_t i = 0; i < v.DigIn.size(); ++i)
    v.DigIn[i] = CheckoutRules::LampPicture(Value(DX, TagTpxDigIn[i]));
  for (size_t i = 0; i < v.Aout.size(); ++i) v.Aout[i] = Count(DX, TagTpxAout[i]);
  for (size_t i = 0; i < v.RelOut.size(); ++i) {
    v.RelOut[i] = CheckoutRules::SwitchPicture(Value(DX, TagTpxRelOut[i]));
    // The switch picture and the state text come from the same relay tag.
    v.ROut[i] = Count(DX, TagTpxRelOut[i]);
  }
  return v;
}

void AnalogOption(ClassDravix& DX, int Output, int Option) {
  // Output is one-based: Output 1 selects tag 87, and 0 or 5 writes nothing.
  if (Output < 1 || Output > int(TagTpxAout.size())) return;
  CheckoutRules::Assign(kHardware, DX, TagTpxAout[size_t(Output - 1)], CheckoutRules::AoutLevel(Option));
}

void RelayClick(ClassDravix& DX, int Index) {
  // Index is zero-based; outside 0 to 3 nothing is written.
  if (Index < 0 || Index >= int(TagTpxRelOut.size())) return;
  CheckoutRules::ToggleSwitch(kHardware, DX, TagTpxRelOut[size_t(Index)]);
}

}  // namespace TpxCheckout
