#pragma once
// Bit routines for 8-bit and 16-bit values: single bits, bit texts ("1"/"0", most
// significant first), hexadecimal texts, and shifts and rotations by one place with a
// carry. Bits are numbered from 0, the least significant. No state.
#include <QString>

#include <cstdint>

class ClassBinaryBits {
 public:
  int16_t GetBit(int32_t X, int16_t n) const;
  int32_t Bits(const QString& inval) const;
  QString BitsStr(int32_t inval, int16_t sizeOf) const;
  QString HexStr(int32_t inval, int16_t sizeOf) const;
  int32_t ClearBit(int32_t X, int16_t n) const;
  int32_t SetBit(int32_t X, int16_t n) const;
  int16_t ShiftRight_8(int16_t& X, int16_t Y) const;
  int16_t ShiftRight_16(int32_t& X, int16_t Y) const;
  int16_t ShiftLeft_8(int16_t& X, int16_t Y) const;
  int16_t ShiftLeft_16(int32_t& X, int16_t Y) const;
  int16_t RotateRight_8(int16_t X) const;
  int32_t RotateRight_16(int32_t X) const;
  int16_t RotateLeft_8(int16_t X) const;
  int32_t RotateLeft_16(int32_t X) const;

 private:
  // Splits Value into Width elements (element i = the quotient by 2^i once the higher
  // places are taken off); false for a width other than 8 or 16.
  bool ValueToBitArray(int16_t* Elements, int64_t Value, int16_t Width) const;
};
