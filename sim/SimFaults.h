#pragma once
// Fault injection of the simulated controller's application mode. Each kind fires either at
// random with a rate (a seeded generator, so a run repeats) or on every Nth request that the
// controller would answer; at most one fault hits one request, the first in Kind order.
// The simulator counts each fault it really applied, so a test can compare what the master
// saw with what was injected.
#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace SimFaults {

enum Kind {
  kVanish,      // the port disappears (the simulator closes its pty and exits)
  kNoReply,     // the request is dropped unanswered and not carried out
  kException,   // an exception reply with the configured code, the request not carried out
  kCrc,         // the reply goes out with a broken CRC
  kWrongSlave,  // the reply comes from another slave address (valid CRC)
  kByteCount,   // a read's reply is one register short (valid CRC); writes are not hit
  kSlow,        // the reply is sent late by the configured delay
  kKindCount
};

// Command-line option and stats name of each kind.
const char* OptionName(Kind kind);
const char* StatName(Kind kind);

struct Schedule {
  double rate = 0.0;   // chance 0..1 per request
  uint64_t every = 0;  // every Nth request (0 = off)
};

// "0.05" is a rate, "every:N" every Nth request. Throws std::invalid_argument.
Schedule ParseSchedule(const std::string& option, const std::string& text);

class Plan {
 public:
  void Set(Kind kind, Schedule schedule) { schedules_[kind] = schedule; }
  void Seed(uint32_t seed) { random_.seed(seed); }
  // The fault to apply to the next request to be answered, kKindCount for none.
  // isRead tells whether the byte-count fault can apply.
  Kind Next(bool isRead);
  void Count(Kind kind) { ++applied_[kind]; }
  uint64_t Applied(Kind kind) const { return applied_[kind]; }

 private:
  std::array<Schedule, kKindCount> schedules_{};
  std::array<uint64_t, kKindCount> applied_{};
  uint64_t requests_ = 0;
  std::mt19937 random_{1};
};

}  // namespace SimFaults
