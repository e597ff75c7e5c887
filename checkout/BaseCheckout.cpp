/*
 * Turns the model's cached parameter values into one refresh of the base hardware's checkout
 * controls, and makes its writes through CheckoutRules::Assign with the Base hardware, so each
 * write is dropped unless the loaded model allows it. Read only reads the model; the other three
 * functions only write.
 */
#include "checkout/BaseCheckout.h"

#include "checkout/CheckoutReading.h"
#include "model/ClassDravix.h"

namespace BaseCheckout {

using namespace CheckoutReading;

View Read(const ClassDravix& DX) {
  View v;
  // Each analog input's bar follows its status tag, not its volts tag, with offset 0 and clamped
  // to 0..AinBarMax.
  for (size_t i = 0; i < 2; ++i) {
    v.AinVolts[i] = Formatted(DX, TagAinVolts[i]);
    v.AinStatus[i] = Count(DX, TagAinStatus[i]);
    v.AinBar[i] = Bar(DX, TagAinStatus[i], 0, 0, AinBarMax);
  }
  v.FinHertz = Formatted(DX, TagFinHertz);
  v.FinBar = Bar(DX, TagFinHertz, 0, 0, FinBarMax);
  for (size_t i = 0; i < 4; ++i) v.DigIn[i] = CheckoutRules::LampPicture(Value(DX, TagDigIn[i]));
  for (size_t i = 0; i < 3; ++i) v.AoutStatus[i] = Count(DX, TagAoutStatus[i]);
  for (size_t i = 0; i < 2; ++i) v.DigOut[i] = CheckoutRules::SwitchPicture(Value(DX, TagDoutTest[i]));
  for (size_t i = 0; i < 2; ++i) v.DoutStatus[i] = Count(DX, TagDoutStatus[i]);
  return v;
}

// Each source tag is given its test tag's number as its value, pairing the same positions of the
// two arrays; while writes are blocked, every Assign returns false and nothing changes.
void OutputTestRouting(ClassDravix& DX) {
  for (size_t i = 0; i < TagDoutSource.size(); ++i)
    CheckoutRules::Assign(kHardware, DX, TagDoutSource[i], TagDoutTest[i]);
  for (size_t i = 0; i < TagAoutSource.size(); ++i)
    CheckoutRules::Assign(kHardware, DX, TagAoutSource[i], TagAoutTest[i]);
}

void AnalogOption(ClassDravix& DX, int Output, int Option) {
  // Output is counted from 1, so output 1 writes TagAoutTest[0]; an output of 0 or 4 is ignored.
  if (Output < 1 || Output > int(TagAoutTest.size())) return;
  CheckoutRules::Assign(kHardware, DX, TagAoutTest[size_t(Output - 1)],
                        CheckoutRules::AoutTestLevels(Option));
}

void DigitalOutputClick(ClassDravix& DX, int Index) {
  if (Index < 0 || Index >= int(TagDoutTest.size())) return;
  CheckoutRules::ToggleSwitch(kHardware, DX, TagDoutTest[size_t(Index)]);
}

}  // namespace BaseCheckout
