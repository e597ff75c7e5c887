#pragma once
// The decisions of the online link that need no window: what the identification read says,
// how many tags polling covers, which follow-up a completed single write calls for and the
// texts of the link's messages.
#include <QString>

#include <cstdint>

class ClassDravix;

namespace OnlineLink {

// Request identifiers on the main window's Modbus master (the single write's, request 0, is
// the model's: ClassDravix::SingleWriteRequest).
constexpr int16_t AddressProbeRequest = 3;
constexpr int16_t IdentifyRequest = 4;
constexpr int16_t DownloadWriteRequest = 6;
constexpr int16_t FirstScanRequest = 7;

constexpr int16_t ProbeInterval = 500;
constexpr int16_t ScanInterval = 300;
constexpr int16_t WriteInterval = 1000;
constexpr int16_t IdentifyCount = 15;
// The probe register reads this in addressing mode 0.
constexpr int16_t ProbeModeZeroValue = 21845;

// The addressing mode that the probe's word stands for.
int16_t AddressingModeFromProbe(int16_t word);

// The parameter count in the identification words (word k is tag 4 + k): word 14 on a
// model 4 controller, word 8 on any other.
int16_t ParamCountWordIndex(int16_t deviceModel);

// The count that polling plans for: the device's count, but never beyond the loaded table,
// whose tags are the only ones the model can hold. Below 2 nothing is polled.
int16_t PolledParamCount(int16_t hardwareParamCount, int16_t tableParamCount);

// The follow-up of a completed single write of tag: the kind for ApplyDeviceCommSettings,
// or -1 for none. Reads the model's values, which hold the value just written.
int16_t FollowUpKind(const ClassDravix& DX, int16_t tag);

// Kinds of ApplyDeviceCommSettings.
enum FollowUp : int16_t { FollowFirstPort = 0, FollowSecondPort = 1, FollowAddress = 2,
                          FollowPresets = 3 };

// "Model Mismatch" text naming the open file's model and the device's.
QString ModelMismatchText(const QString& loadedModelName, const QString& deviceModelName);

// The tag number carried in the master's Tag text; -1 when it holds none.
int16_t TagFromText(const QString& text);

}  // namespace OnlineLink
