#pragma once
// The simulated controller's application mode: a Modbus RTU slave answering read holding
// registers (03) and write single register (06) from its parameter image, with the faults
// of its plan applied, and the counters a test compares with what the master saw.
#include "sim/SimFaults.h"
#include "sim/SimImage.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

uint16_t ModbusCrc(const uint8_t* data, size_t size);

class SimSlave {
 public:
  struct Outcome {
    std::vector<uint8_t> reply;       // empty: no reply
    std::chrono::milliseconds delay{0};
    bool vanish = false;              // the port must disappear now
    bool enterBootMode = false;       // after the reply is out
  };

  SimSlave(SimImage& image, SimFaults::Plan& faults, int exceptionCode,
           std::chrono::milliseconds slowDelay);

  // One frame as received (slave, function, data, CRC).
  Outcome Handle(const uint8_t* frame, size_t size, std::chrono::steady_clock::time_point now);
  // A frame sent while the line's settings differ from the controller's: never seen.
  void CountWrongSettings() { ++wrongSettings_; }
  void CountBootEntry() { ++bootEntries_; }

  std::map<std::string, uint64_t> Stats() const;

 private:
  void Answer(const uint8_t* frame, size_t size, std::chrono::steady_clock::time_point now,
              Outcome& out, int* writtenTag);

  SimImage& image_;
  SimFaults::Plan& faults_;
  int exceptionCode_;
  std::chrono::milliseconds slowDelay_;
  uint64_t requests_ = 0, answered_ = 0, otherAddress_ = 0, noise_ = 0, wrongSettings_ = 0,
           bootEntries_ = 0;
  uint64_t lastBootValue_ = 0;  // the value of the last write that asked for boot mode
};
