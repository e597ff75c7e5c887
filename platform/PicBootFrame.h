#pragma once
// Framing of the PIC18 serial bootloader, shared by the host library and the simulated
// device: STX STX, payload, checksum, ETX; inside payload and checksum every STX, ETX or
// DLE byte goes out as DLE followed by that byte. The checksum makes the 8-bit sum of
// payload and checksum 0. Header-only so the simulator needs nothing else of platform/.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PicBootFrame {

constexpr uint8_t STX = 0x0F;
constexpr uint8_t ETX = 0x04;
constexpr uint8_t DLE = 0x05;
// Longest payload either side ever sends: 5 header bytes and 255 data bytes, plus room.
constexpr size_t MaxPayload = 512;

inline uint8_t Checksum(const uint8_t* payload, size_t size) {
  uint8_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + payload[i]);
  return static_cast<uint8_t>(0x100 - sum);
}

inline void AppendEscaped(std::vector<uint8_t>& out, uint8_t byte) {
  if (byte == STX || byte == ETX || byte == DLE) out.push_back(DLE);
  out.push_back(byte);
}

// The whole frame for one payload. checksumOffset != 0 yields a deliberately wrong
// checksum (the simulator's fault injection).
inline std::vector<uint8_t> Encode(const uint8_t* payload, size_t size,
                                   uint8_t checksumOffset = 0) {
  std::vector<uint8_t> out;
  out.reserve(size * 2 + 5);
  out.push_back(STX);
  out.push_back(STX);
  for (size_t i = 0; i < size; ++i) AppendEscaped(out, payload[i]);
  AppendEscaped(out, static_cast<uint8_t>(Checksum(payload, size) + checksumOffset));
  out.push_back(ETX);
  return out;
}

inline std::vector<uint8_t> Encode(const std::vector<uint8_t>& payload) {
  return Encode(payload.data(), payload.size());
}

// Byte-at-a-time decoder. Noise before STX STX is skipped; an unescaped STX inside a frame
// starts the frame afresh, so a receiver resynchronises on the next packet.
class Decoder {
 public:
  enum class Event { None, Packet, BadChecksum, Overflow };

  Event Feed(uint8_t byte) {
    switch (state_) {
      case State::Idle:
        if (byte == STX) state_ = State::Sync;
        return Event::None;
      case State::Sync:
        if (byte == STX) {
          buffer_.clear();
          state_ = State::Frame;
        } else {
          state_ = State::Idle;
        }
        return Event::None;
      case State::Escape:
        state_ = State::Frame;
        return Append(byte);
      case State::Frame:
        if (byte == DLE) {
          state_ = State::Escape;
          return Event::None;
        }
        if (byte == STX) {
          buffer_.clear();
          return Event::None;
        }
        if (byte == ETX) return Finish();
        return Append(byte);
    }
    return Event::None;
  }

  // Payload of the last Event::Packet (checksum removed).
  const std::vector<uint8_t>& Payload() const { return payload_; }
  bool InFrame() const { return state_ != State::Idle; }
  void Reset() {
    state_ = State::Idle;
    buffer_.clear();
  }

 private:
  enum class State { Idle, Sync, Frame, Escape };

  Event Append(uint8_t byte) {
    if (buffer_.size() > MaxPayload) {
      Reset();
      return Event::Overflow;
    }
    buffer_.push_back(byte);
    return Event::None;
  }

  Event Finish() {
    state_ = State::Idle;
    uint8_t sum = 0;
    for (uint8_t b : buffer_) sum = static_cast<uint8_t>(sum + b);
    if (buffer_.empty() || sum != 0) {
      buffer_.clear();
      return Event::BadChecksum;
    }
    payload_.assign(buffer_.begin(), buffer_.end() - 1);
    buffer_.clear();
    return Event::Packet;
  }

  State state_ = State::Idle;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> payload_;
};

}  // namespace PicBootFrame
