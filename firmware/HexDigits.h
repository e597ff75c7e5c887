#pragma once
// Hexadecimal digits of the firmware text files (HEX images, memory data files).
#include <cstdint>

namespace HexDigits {

inline constexpr char Upper[] = "0123456789ABCDEF";

inline int Value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two digits at p into out; false when either is not a hex digit.
inline bool Byte(const char* p, uint8_t& out) {
  const int hi = Value(p[0]);
  const int lo = Value(p[1]);
  if (hi < 0 || lo < 0) return false;
  out = static_cast<uint8_t>(hi * 16 + lo);
  return true;
}

// Appends value as two upper-case digits.
template <typename Text>
void AppendByte(Text& out, uint8_t value) {
  out.append(Upper[value >> 4]);
  out.append(Upper[value & 0xF]);
}

}  // namespace HexDigits
