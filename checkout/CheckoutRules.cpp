/*
 * Implements the checkout rules as free functions over a ClassDravix: OutputsBlockedReason checks,
 * in order, whether a model is loaded, whether it belongs to the hardware and whether it holds the
 * highest tag, and Assign and ToggleSwitch write only while that reason is empty. The remaining
 * functions are plain mappings from an index or a value to a level, an option, a picture, a bar
 * position or a text.
 */
#include "checkout/CheckoutRules.h"

#include <algorithm>

#include "model/ClassDravix.h"

namespace CheckoutRules {

namespace {
constexpr int16_t kTpxModel = 4;
}  // namespace

bool IsModelOf(Hardware hardware, int16_t model) {
  // Base covers models 1 to 3 and Tpx only model 4; model 0 or any model above 4 fits neither.
  return hardware == Hardware::Tpx ? model == kTpxModel : model >= 1 && model < kTpxModel;
}

int16_t HighestTag(Hardware hardware) { return hardware == Hardware::Tpx ? 105 : 144; }

QString OutputsBlockedReason(Hardware hardware, const ClassDravix& DX) {
  if (DX.Model() == 0) return QStringLiteral("no model loaded");
  if (!IsModelOf(hardware, DX.Model()))
    return QStringLiteral("the loaded %1 is not a %2")
        .arg(DX.ModelTableNames(DX.Model()),
             hardware == Hardware::Tpx ? QStringLiteral("DX5210") : QStringLiteral("DX5200"));
  // Tags run from 0 to ParamCount - 1, so the highest tag needs ParamCount above it: the base
  // hardware needs at least 145 parameters.
  if (DX.ParamCount() <= HighestTag(hardware))
    return QStringLiteral("the loaded %1 has no tag %2")
        .arg(DX.ModelTableNames(DX.Model()))
        .arg(HighestTag(hardware));
  return QString();
}

bool OutputsWritable(Hardware hardware, const ClassDravix& DX) {
  return OutputsBlockedReason(hardware, DX).isEmpty();
}

QString WindowCaption(const QString& blockedReason) {
  if (blockedReason.isEmpty()) return QStringLiteral("Checkout");
  return QStringLiteral("Checkout - outputs disabled: ") + blockedReason;
}

bool Assign(Hardware hardware, ClassDravix& DX, int16_t Tag, int32_t Value) {
  if (!OutputsWritable(hardware, DX)) return false;
  DX.SetParamValue(Tag, Value);
  return true;
}

bool ToggleSwitch(Hardware hardware, ClassDravix& DX, int16_t Tag) {
  // ToggledValue maps 0 to 1, and any other value, 5 or -1 alike, to 0.
  return Assign(hardware, DX, Tag, ToggledValue(DX.ParamValue(Tag)));
}

int32_t AoutTestLevels(int Index) {
  static constexpr int32_t kLevels[OptionCount] = {0, 2500, 5000, 7500, 10000};
  return Index >= 0 && Index < OptionCount ? kLevels[Index] : 0;
}

int32_t AoutLevel(int Index) {
  static constexpr int32_t kLevels[OptionCount] = {-2048, -1024, 0, 1023, 2047};
  return Index >= 0 && Index < OptionCount ? kLevels[Index] : 0;
}

int NextOption(int selected) {
  if (selected < 0 || selected >= OptionCount) return -1;
  // Selected 4 wraps to 0; -1 (none selected) or any index out of range gives -1.
  return (selected + 1) % OptionCount;
}

Picture LampPicture(int32_t value) { return value == 0 ? LampUnlit : LampLit; }
Picture SwitchPicture(int32_t value) { return value == 0 ? SwitchOff : SwitchOn; }
int32_t ToggledValue(int32_t value) { return value == 0 ? 1 : 0; }

int BarPosition(int64_t value, int minimum, int maximum) {
  // Clamping in 64 bits before narrowing keeps out-of-range counts at the bar's ends; for example,
  // 5000 on a 0..4092 bar gives 4092.
  return int(std::clamp<int64_t>(value, minimum, maximum));
}

QString DecimalText(int32_t value) { return QString::number(value); }

}  // namespace CheckoutRules
