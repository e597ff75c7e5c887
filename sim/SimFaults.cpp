/*
 * Parses fault schedules and decides, request by request, which injected fault applies. The name
 * tables map each Kind to its option name and stats name, so they must keep the enum's order.
 */
#include "sim/SimFaults.h"

#include <cstdlib>
#include <stdexcept>

namespace SimFaults {

const char* OptionName(Kind kind) {
  static constexpr const char* kNames[kKindCount] = {
      "--fault-vanish", "--fault-no-reply",    "--fault-exception", "--fault-crc",
      "--fault-wrong-slave", "--fault-byte-count", "--fault-slow"};
  return kNames[kind];
}

const char* StatName(Kind kind) {
  static constexpr const char* kNames[kKindCount] = {
      "injected_vanish",      "injected_no_reply",   "injected_exception", "injected_crc",
      "injected_wrong_slave", "injected_byte_count", "injected_slow"};
  return kNames[kind];
}

Schedule ParseSchedule(const std::string& option, const std::string& text) {
  Schedule schedule;
  char* end = nullptr;
  if (text.rfind("every:", 0) == 0) {
    const std::string n = text.substr(6);
    const unsigned long long every = std::strtoull(n.c_str(), &end, 10);
    // strtoull accepts "-1" and wraps it, hence the check on the first character. every:0 is
    // refused because 0 means off.
    if (n.empty() || *end != '\0' || every == 0 || n[0] == '-') {
      throw std::invalid_argument(option + ": expected every:N with N of 1 or more: " + text);
    }
    schedule.every = every;
    return schedule;
  }
  const double rate = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(rate >= 0.0 && rate <= 1.0)) {
    throw std::invalid_argument(option + ": expected a rate from 0 to 1 or every:N: " + text);
  }
  schedule.rate = rate;
  return schedule;
}

Kind Plan::Next(bool isRead) {
  // Counting first makes every:3 fire on requests 3, 6, 9 and so on. A kind fires when either its
  // period or its rate says so.
  ++requests_;
  Kind hit = kKindCount;
  // Every kind draws on every request, so one kind's faults do not shift another's.
  for (int k = 0; k < kKindCount; ++k) {
    const Schedule& s = schedules_[k];
    bool fires = s.every != 0 && requests_ % s.every == 0;
    if (s.rate > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < s.rate) {
      fires = true;
    }
    if (k == kByteCount && !isRead) fires = false;
    if (fires && hit == kKindCount) hit = static_cast<Kind>(k);
  }
  return hit;
}

}  // namespace SimFaults
