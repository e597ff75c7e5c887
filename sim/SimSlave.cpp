/*
 * Answers one received Modbus RTU frame for the simulated controller. Handle checks the CRC and
 * the address, takes this request's fault from the plan, lets Answer build the reply from the
 * SimImage, reshapes the reply for the fault, and then applies the written tag's after-reply
 * effect. Answer serves 03 reads and 06 writes and replies with exception 1, 2 or 3 otherwise.
 * Stats merges the slave's counters with the plan's per-fault counts.
 */
#include "sim/SimSlave.h"

using SimFaults::Kind;

namespace {
constexpr uint8_t kReadHolding = 0x03;
constexpr uint8_t kWriteSingle = 0x06;
constexpr int kMaxReadCount = 125;

void AppendCrc(std::vector<uint8_t>& frame) {
  const uint16_t crc = ModbusCrc(frame.data(), frame.size());
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));  // low byte first on the wire
  frame.push_back(static_cast<uint8_t>(crc >> 8));
}

// An exception reply echoes the slave and sets the function's high bit, so 0x03 becomes 0x83.
std::vector<uint8_t> Exception(uint8_t slave, uint8_t function, int code) {
  std::vector<uint8_t> r = {slave, static_cast<uint8_t>(function | 0x80), static_cast<uint8_t>(code)};
  AppendCrc(r);
  return r;
}
}  // namespace

// The Modbus RTU CRC-16: initial value 0xFFFF and reflected polynomial 0xA001, processed least
// significant bit first.
uint16_t ModbusCrc(const uint8_t* data, size_t size) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

SimSlave::SimSlave(SimImage& image, SimFaults::Plan& faults, int exceptionCode,
                   std::chrono::milliseconds slowDelay)
    : image_(image), faults_(faults), exceptionCode_(exceptionCode), slowDelay_(slowDelay) {}

SimSlave::Outcome SimSlave::Handle(const uint8_t* frame, size_t size,
                                   std::chrono::steady_clock::time_point now) {
  Outcome out;
  // Needs at least slave, function and the two CRC bytes. The received CRC is read low byte first,
  // matching AppendCrc.
  if (size < 4 || ModbusCrc(frame, size - 2) != (frame[size - 2] | (frame[size - 1] << 8))) {
    ++noise_;  // a real slave cannot tell noise from a damaged request: it stays silent
    return out;
  }
  if (frame[0] != image_.Address()) {
    ++otherAddress_;
    return out;
  }
  ++requests_;
  const bool isRead = frame[1] == kReadHolding;
  const Kind fault = faults_.Next(isRead);
  // These faults return before Answer runs, so a write hit by them is never stored in the image.
  switch (fault) {
    case SimFaults::kVanish:
      faults_.Count(fault);
      out.vanish = true;
      return out;
    case SimFaults::kNoReply:
      faults_.Count(fault);
      return out;
    case SimFaults::kException:
      faults_.Count(fault);
      out.reply = Exception(frame[0], frame[1], exceptionCode_);
      // An exception fault counts as answered, because a reply goes out.
      ++answered_;
      return out;
    default:
      break;
  }

  int writtenTag = -1;
  Answer(frame, size, now, out, &writtenTag);
  std::vector<uint8_t>& r = out.reply;
  // Excludes exception replies, which are 5 bytes with the function's high bit set, so only real
  // register data is shortened.
  const bool normalRead = isRead && r.size() > 5 && r[1] == kReadHolding;
  switch (fault) {
    case SimFaults::kCrc:
      r.back() ^= 0xFF;
      faults_.Count(fault);
      break;
    case SimFaults::kWrongSlave:
      // Moves to the next address and wraps within 1..247: 5 becomes 6, 247 becomes 1. The CRC is
      // recomputed, so the frame stays valid.
      r[0] = static_cast<uint8_t>(r[0] % 247 + 1);
      r.resize(r.size() - 2);
      AppendCrc(r);
      faults_.Count(fault);
      break;
    case SimFaults::kByteCount:
      if (normalRead) {
        // Reading two registers gives 3+4+2 = 9 bytes; this leaves 5, the byte count drops from 4
        // to 2, and the new CRC makes 7.
        r.resize(r.size() - 4);  // drop the CRC and the last register
        r[2] = static_cast<uint8_t>(r[2] - 2);
        AppendCrc(r);
        faults_.Count(fault);
      }
      break;
    case SimFaults::kSlow:
      out.delay = slowDelay_;
      faults_.Count(fault);
      break;
    default:
      break;
  }
  ++answered_;
  // Set only by a valid 06, whose bytes 4-5 are the written value; its effect follows the reply's
  // construction.
  if (writtenTag >= 0) {
    const auto value = static_cast<uint16_t>((frame[4] << 8) | frame[5]);
    out.enterBootMode = image_.ApplyAfterReply(writtenTag, value);
    if (out.enterBootMode) lastBootValue_ = value;
  }
  return out;
}

void SimSlave::Answer(const uint8_t* frame, size_t size, std::chrono::steady_clock::time_point now,
                      Outcome& out, int* writtenTag) {
  const uint8_t slave = frame[0], function = frame[1];
  // Every 03 and 06 request is exactly 8 bytes, so any other length is refused as an illegal
  // function.
  if ((function != kReadHolding && function != kWriteSingle) || size != 8) {
    out.reply = Exception(slave, function, 1);  // illegal function
    return;
  }
  const int reg = (frame[2] << 8) | frame[3];
  const int word = (frame[4] << 8) | frame[5];
  if (function == kReadHolding) {
    // 125 registers give a byte count of 250, the largest even count that fits in the reply's one
    // count byte.
    if (word < 1 || word > kMaxReadCount) {
      out.reply = Exception(slave, function, 3);  // illegal data value
      return;
    }
    uint16_t words[kMaxReadCount];
    if (!image_.ReadRegisters(reg, word, words, now)) {
      out.reply = Exception(slave, function, 2);  // illegal data address
      return;
    }
    std::vector<uint8_t>& r = out.reply;
    r = {slave, function, static_cast<uint8_t>(2 * word)};
    for (int i = 0; i < word; ++i) {
      r.push_back(static_cast<uint8_t>(words[i] >> 8));
      r.push_back(static_cast<uint8_t>(words[i]));
    }
    AppendCrc(r);
    return;
  }
  // The write targets the tag under the addressing mode in force: with mode 1, register 133 is tag
  // 134.
  if (!image_.RegisterExists(reg)) {
    out.reply = Exception(slave, function, 2);
    return;
  }
  *writtenTag = image_.TagOfRegister(reg);
  image_.WriteTag(*writtenTag, static_cast<uint16_t>(word));
  out.reply.assign(frame, frame + 8);  // a write is answered with its own echo
}

std::map<std::string, uint64_t> SimSlave::Stats() const {
  std::map<std::string, uint64_t> s = {
      {"requests", requests_},           {"answered", answered_},
      {"ignored_other_address", otherAddress_}, {"ignored_noise", noise_},
      {"ignored_wrong_settings", wrongSettings_}, {"boot_entries", bootEntries_},
      {"boot_entry_value", lastBootValue_}};
  for (int k = 0; k < SimFaults::kKindCount; ++k) {
    s[SimFaults::StatName(static_cast<Kind>(k))] = faults_.Applied(static_cast<Kind>(k));
  }
  return s;
}
