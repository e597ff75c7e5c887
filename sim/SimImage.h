#pragma once
// The simulated controller's parameters: one 16-bit word per tag, loaded from the presets of
// one model, with the controller's own behaviour on top: its link parameters, the reset of
// the link parameters (95 to tag 3), the request for boot mode, inputs that move over time
// and outputs that follow their test parameters.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class SimImage {
 public:
  static constexpr int kTagSave = 1;
  static constexpr int kTagInitialize = 3;
  static constexpr int kTagModelCode = 4;
  static constexpr int kTagNodeAddress = 134;
  static constexpr int kTagBaudCode = 135;
  static constexpr int kTagParityStopCode = 136;
  static constexpr int kTagAddressingMode = 137;
  static constexpr int kProbeRegister = 138;
  static constexpr int kTagBaudCode2 = 140;
  static constexpr int kTagParityStopCode2 = 141;
  static constexpr int kTagPortId = 144;
  static constexpr uint16_t kProbeValue = 0x5555;

  // Reads the model's table ("DX5200-HVL" ... "DX5210-TPX") of the presets file, rows in tag
  // order. Throws std::runtime_error with a readable message.
  SimImage(int model, const std::string& presetsPath);

  int Model() const { return model_; }
  int TagCount() const { return static_cast<int>(value_.size()); }

  // The controller's link settings, as its parameters hold them now.
  int Address() const { return value_[kTagNodeAddress]; }
  int AddressingMode() const { return value_[kTagAddressingMode] == 0 ? 0 : 1; }
  int BaudCode() const;   // of the port the PC is on
  int ParityCode() const;

  // Register access as the master sees it (register = tag - addressing mode). False when a
  // register lies outside the image.
  bool ReadRegisters(int start, int count, uint16_t* out, std::chrono::steady_clock::time_point now);
  bool RegisterExists(int reg) const;
  // The tag a register names under the addressing mode in force now.
  int TagOfRegister(int reg) const { return reg + AddressingMode(); }
  // Stores the word. The reply to a write echoes the request, so the new address,
  // addressing mode and line settings only count from the next request on.
  void WriteTag(int tag, uint16_t value) { value_[tag] = value; }
  // What a write to a tag does once its reply is out. True when it asks for boot mode.
  bool ApplyAfterReply(int tag, uint16_t value);
  // The application starts again after a processor reset. The initialize parameter is a
  // command, not a setting: it comes up at its preset, so the boot request that caused the
  // restart is gone. Every other parameter lives in the EEPROM and keeps its value.
  void Restart() { value_[kTagInitialize] = preset_[kTagInitialize]; }

  uint16_t Tag(int tag) const { return value_[tag]; }
  void SetTag(int tag, uint16_t value) { value_[tag] = value; }

 private:
  void MoveInputs(std::chrono::steady_clock::time_point now);
  void FollowOutputs();
  bool Has(int tag) const { return tag >= 0 && tag < TagCount(); }

  int model_;
  std::vector<uint16_t> value_;
  std::vector<uint16_t> preset_;
  std::vector<int32_t> min_, max_;
  std::chrono::steady_clock::time_point start_;
};

// The presets table name of a model number.
std::string ModelTableName(int model);
