#include "sim/SimImage.h"

#include "platform/Database.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
using Clock = std::chrono::steady_clock;

// The image covers at least the probe register and the second port's link parameters.
constexpr int kMinimumTags = SimImage::kTagPortId + 1;

struct InputGroup {
  int first;
  int count;
  bool digital;
};

// Inputs that move by themselves, so the checkout windows have live values to show.
std::vector<InputGroup> InputsOf(int model) {
  if (model == 4) {
    return {{25, 4, true}, {34, 4, false}, {46, 4, false}, {55, 2, false},
            {61, 2, false}, {68, 2, false}};
  }
  return {{17, 2, false}, {19, 2, false}, {53, 4, true}, {66, 1, false}};
}
}  // namespace

std::string ModelTableName(int model) {
  switch (model) {
    case 1: return "DX5200-HVL";
    case 2: return "DX5200-PID";
    case 3: return "DX5200-WNDL";
    case 4: return "DX5210-TPX";
    default: return "UNDEFINED";
  }
}

SimImage::SimImage(int model, const std::string& presetsPath)
    : model_(model), start_(Clock::now()) {
  const QString table = QString::fromStdString(ModelTableName(model));
  try {
    auto db = Database::Open(QString::fromStdString(presetsPath), true);
    auto rows = db->OpenSnapshot(table);
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
      value_.push_back(static_cast<uint16_t>(rows->Value(QStringLiteral("Value")).toInt()));
      preset_.push_back(static_cast<uint16_t>(rows->Value(QStringLiteral("Preset")).toInt()));
      min_.push_back(rows->Value(QStringLiteral("Min")).toInt());
      max_.push_back(rows->Value(QStringLiteral("Max")).toInt());
    }
  } catch (const DatabaseError& e) {
    throw std::runtime_error("cannot read model " + ModelTableName(model) + " from " +
                             presetsPath + ": " + e.Description().toStdString());
  }
  if (value_.empty()) throw std::runtime_error("presets table " + table.toStdString() + " is empty");
  const size_t size = std::max<size_t>(value_.size(), kMinimumTags);
  value_.resize(size, 0);
  preset_.resize(size, 0);
  min_.resize(size, 0);
  max_.resize(size, 0);
  value_[kTagModelCode] = static_cast<uint16_t>(model);
}

int SimImage::BaudCode() const {
  const bool second = model_ == 4 && value_[kTagPortId] == 1;
  return value_[second ? kTagBaudCode2 : kTagBaudCode];
}

int SimImage::ParityCode() const {
  const bool second = model_ == 4 && value_[kTagPortId] == 1;
  return value_[second ? kTagParityStopCode2 : kTagParityStopCode];
}

bool SimImage::RegisterExists(int reg) const { return Has(reg + AddressingMode()); }

bool SimImage::ReadRegisters(int start, int count, uint16_t* out, Clock::time_point now) {
  if (!RegisterExists(start) || !RegisterExists(start + count - 1)) return false;
  MoveInputs(now);
  FollowOutputs();
  const int mode = AddressingMode();
  for (int i = 0; i < count; ++i) {
    const int reg = start + i;
    uint16_t word = value_[reg + mode];
    // The probe register tells the master which addressing mode the controller uses.
    if (reg == kProbeRegister) {
      word = mode == 0 ? kProbeValue : (word == kProbeValue ? 0 : word);
    }
    out[i] = word;
  }
  return true;
}

bool SimImage::ApplyAfterReply(int tag, uint16_t value) {
  if (tag != kTagInitialize) return false;
  if (value == 95) {
    for (int t = kTagNodeAddress; t <= kTagAddressingMode; ++t) value_[t] = preset_[t];
    // The master follows with the first port's preset line settings whatever port it is on,
    // so the second port's line comes back to its presets too.
    if (model_ == 4) {
      value_[kTagBaudCode2] = preset_[kTagBaudCode2];
      value_[kTagParityStopCode2] = preset_[kTagParityStopCode2];
    }
    return false;
  }
  return value == 99 || (model_ == 4 && value == 98);
}

void SimImage::MoveInputs(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - start_).count();
  for (const InputGroup& g : InputsOf(model_)) {
    for (int i = 0; i < g.count; ++i) {
      const int tag = g.first + i;
      if (!Has(tag)) continue;
      if (g.digital) {
        value_[tag] = static_cast<uint16_t>((static_cast<int>(seconds / 2.0) + i) % 2);
        continue;
      }
      const int32_t lo = min_[tag], hi = max_[tag];
      if (hi <= lo) continue;
      // A triangle wave over the input's range, each input a little out of step.
      const double phase = std::fmod(seconds / 8.0 + 0.17 * tag, 1.0);
      const double level = phase < 0.5 ? 2.0 * phase : 2.0 * (1.0 - phase);
      value_[tag] = static_cast<uint16_t>(static_cast<int32_t>(std::lround(lo + level * (hi - lo))));
    }
  }
}

void SimImage::FollowOutputs() {
  if (model_ == 4) return;  // its outputs are set directly
  // An output's status shows the parameter its source selector names (the test level
  // while the checkout window drives it).
  auto follow = [this](int status, int selector) {
    if (!Has(status) || !Has(selector)) return;
    const int source = static_cast<int16_t>(value_[selector]);
    if (Has(source)) value_[status] = value_[source];
  };
  for (int i = 0; i < 2; ++i) follow(98 + i, 90 + i);
  for (int i = 0; i < 3; ++i) follow(120 + i, 111 + i);
}
