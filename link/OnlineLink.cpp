/*
 * Window-free helpers for the online link: reading the probe and identification words, bounding
 * the polled tag count, choosing the follow-up after a single write, and building message text.
 * Only FollowUpKind reads the model, and it does so through const access, so none of these change
 * state.
 */
#include "link/OnlineLink.h"

#include <algorithm>

#include "model/ClassDravix.h"

namespace OnlineLink {

// Only the exact probe value means mode 0; any other word, 0 included, means mode 1.
int16_t AddressingModeFromProbe(int16_t word) { return word == ProbeModeZeroValue ? 0 : 1; }

int16_t ParamCountWordIndex(int16_t deviceModel) {
  // The result is the tag's offset from TagModelCode, because identification word k holds tag
  // TagModelCode + k.
  return deviceModel == 4 ? ClassDravix::TagParamCountTpx - ClassDravix::TagModelCode
                          : ClassDravix::TagParamCount - ClassDravix::TagModelCode;
}

int16_t PolledParamCount(int16_t hardwareParamCount, int16_t tableParamCount) {
  // For example, a device reporting 40 parameters with a 30-tag table loaded is polled for 30.
  return std::min(hardwareParamCount, tableParamCount);
}

int16_t FollowUpKind(const ClassDravix& DX, int16_t tag) {
  // On model 4 the port-id parameter tells which port carries this link. Other models have a
  // single port, which counts as the first.
  const bool secondPort = DX.Model() == 4 && DX.ParamValue(ClassDravix::TagPortId) == 1;
  const bool firstPortInUse = DX.Model() != 4 || DX.ParamValue(ClassDravix::TagPortId) == 0;
  switch (tag) {
    case ClassDravix::TagBaudCode:
    case ClassDravix::TagParityStopCode:
      // A change to the line settings of a port this link does not use needs no follow-up.
      return firstPortInUse ? FollowFirstPort : -1;
    case ClassDravix::TagBaudCode2:
    case ClassDravix::TagParityStopCode2:
      return secondPort ? FollowSecondPort : -1;
    case ClassDravix::TagNodeAddress:
    case ClassDravix::TagAddressingMode:
      return FollowAddress;
    case ClassDravix::TagInitialize:
      // Only the value 95 in the initialize tag asks for the presets follow-up; other values
      // written there give none.
      return DX.ParamValue(ClassDravix::TagInitialize) == 95 ? FollowPresets : -1;
    default:
      return -1;
  }
}

QString ModelMismatchText(const QString& loadedModelName, const QString& deviceModelName) {
  // The two paragraphs of the message are separated by a blank line made of two CRLF pairs.
  return QStringLiteral("Cannot go online since the currently open file is for a model ") +
         loadedModelName + QStringLiteral(" and the ") +
         QStringLiteral("connected device is a model ") + deviceModelName + QStringLiteral(".") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("Either connect to a ") + loadedModelName +
         QStringLiteral(" or close the currently open file and try again.");
}

int16_t TagFromText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // Empty or non-numeric text fails toInt, and values outside the int16_t range are also refused.
  // So " 12 " gives 12 and "40000" gives -1, while the text "-1" gives -1 as well.
  if (!ok || value < -32768 || value > 32767) return -1;
  return int16_t(value);
}

}  // namespace OnlineLink
