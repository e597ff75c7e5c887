#pragma once
// The rules the checkout windows share, free of any display: which hardware a window serves
// and whether the loaded model lets it write, the test levels of the analog outputs, the
// step of the Next buttons, which picture a value shows, a bar's position and a count's text.
#include <QString>

#include <cstdint>

class ClassDravix;

namespace CheckoutRules {

// The pictures of the windows' image list, by their index.
enum Picture : int {
  LampUnlit = 1,
  LampLit = 2,
  SwitchOff = 3,
  SwitchOn = 4,
};

// The hardware a checkout window serves: the base hardware runs models 1 to 3, the second
// hardware model 4. Each window reads and writes tags up to its highest one.
enum class Hardware { Base, Tpx };

constexpr int OptionCount = 5;

// The model numbers of a hardware.
bool IsModelOf(Hardware hardware, int16_t model);
// The highest tag the hardware's window reads or writes: 144 on the base hardware, 105 on
// the second.
int16_t HighestTag(Hardware hardware);

// Empty while the loaded model is one of the hardware's and holds every tag its window
// uses; otherwise why the window must not write, for its caption. On another hardware the
// window's tags are other parameters (on model 4 tags 140, 141 and 144 are the controller's
// own link settings), so a write there would change something else entirely.
QString OutputsBlockedReason(Hardware hardware, const ClassDravix& DX);
bool OutputsWritable(Hardware hardware, const ClassDravix& DX);
// "Checkout" while the window may write (no reason), else "Checkout - outputs disabled: "
// and the reason.
QString WindowCaption(const QString& blockedReason);
// Every change a checkout window makes: the assignment of Value to Tag, made only while the
// loaded model lets the hardware's window write. False when it was not made.
bool Assign(Hardware hardware, ClassDravix& DX, int16_t Tag, int32_t Value);
// A click on an output's switch: the tag goes from 0 to 1, from any other value to 0.
bool ToggleSwitch(Hardware hardware, ClassDravix& DX, int16_t Tag);

// The base hardware's five analog test levels by option index (0, 2500, 5000, 7500,
// 10000); any other index gives 0.
int32_t AoutTestLevels(int Index);
// The second hardware's analog output levels by option index (-2048, -1024, 0, 1023,
// 2047); any other index gives 0.
int32_t AoutLevel(int Index);

// The option a Next button selects after the selected one (0 to 4 in a cycle); -1 when
// none is selected (Next then does nothing).
int NextOption(int selected);

// A digital input's lamp and an output's switch: 0 is off, every other value on.
Picture LampPicture(int32_t value);
Picture SwitchPicture(int32_t value);
// The value a click on a switch assigns: 1 when it is off, else 0.
int32_t ToggledValue(int32_t value);

// A bar's position for a value (a count and its offset, hence 64 bits): the value brought
// into the bar's range (the count text shows the value itself).
int BarPosition(int64_t value, int minimum, int maximum);

// The signed decimal digits of a value, no grouping.
QString DecimalText(int32_t value);

}  // namespace CheckoutRules
