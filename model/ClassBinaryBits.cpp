#include "model/ClassBinaryBits.h"

#include <cmath>
#include <cstdint>
#include <optional>

// The members mirror each other through bit texts: a value is split into its places, the
// text of "1"/"0" is built, and shifts and rotations work on that text. A computation that
// does not fit its type gives 0 rather than an error.

bool ClassBinaryBits::ValueToBitArray(int16_t* Elements, int64_t Value, int16_t Width) const {
  if (Width != 8 && Width != 16) return false;
  for (int i = Width - 1; i >= 0; --i) {
    const int64_t place = int64_t(1) << i;
    // Rounded down; the top element keeps the whole quotient of a value wider than Width.
    int64_t q = Value / place;
    if ((Value % place != 0) && ((Value < 0) != (place < 0))) --q;
    Elements[i] = int16_t(q);
    Value -= q * place;
  }
  return true;
}

int16_t ClassBinaryBits::GetBit(int32_t X, int16_t n) const {
  if (n < 0 || n > 15) return 0;
  int16_t e[16] = {};
  ValueToBitArray(e, X, 16);
  return e[n];
}

int32_t ClassBinaryBits::Bits(const QString& inval) const {
  int64_t v = 0;
  for (QChar c : inval) {
    v = v * 2 + (c == QLatin1Char('1') ? 1 : 0);
    if (v > INT32_MAX) return 0;  // overflow: the text is wider than the result
  }
  return int32_t(v);
}

QString ClassBinaryBits::BitsStr(int32_t inval, int16_t sizeOf) const {
  if (sizeOf <= 0) return QString();
  int16_t e[16] = {};
  const bool ok = ValueToBitArray(e, inval, sizeOf);
  QString s;
  for (int i = sizeOf - 1; i >= 0; --i)
    s += (ok && e[i] == 1) ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

QString ClassBinaryBits::HexStr(int32_t inval, int16_t sizeOf) const {
  static const char digits[] = "0123456789ABCDEF";
  QString s;
  for (int shift = sizeOf - 4; shift >= 0; shift -= 4) {
    const int64_t q = (shift >= 62) ? 0 : (int64_t(inval) >> shift);  // floor division
    s += QLatin1Char(digits[q & 15]);
  }
  return s;
}

namespace {

// A number as a 32-bit operand of And / Or: the nearest whole number, halves to the even
// one; nothing when it does not fit 32 bits (an overflow).
std::optional<int32_t> AsOperand(double value) {
  const double whole = std::nearbyint(value);
  if (!(whole >= double(INT32_MIN) && whole <= double(INT32_MAX))) return std::nullopt;
  return int32_t(whole);
}

}  // namespace

int32_t ClassBinaryBits::ClearBit(int32_t X, int16_t n) const {
  // 65535 - 2^n: for n = 31 the mask keeps bit 31; from n = 32 on it no longer fits.
  const auto mask = AsOperand(65535.0 - std::ldexp(1.0, n));
  return mask ? X & *mask : 0;
}

int32_t ClassBinaryBits::SetBit(int32_t X, int16_t n) const {
  // 2^n: from n = 31 on it no longer fits; a negative n gives a fraction that rounds to 0.
  const auto bit = AsOperand(std::ldexp(1.0, n));
  return bit ? X | *bit : 0;
}

int16_t ClassBinaryBits::ShiftRight_8(int16_t& X, int16_t Y) const {
  const QString s = BitsStr(X, 8);
  const int16_t out = s.endsWith(QLatin1Char('1')) ? 1 : 0;
  X = int16_t(Bits(s) / 2 + ((Y & 1) ? 128 : 0));
  return out;
}

int16_t ClassBinaryBits::ShiftRight_16(int32_t& X, int16_t Y) const {
  const QString s = BitsStr(X, 16);
  const int16_t out = s.endsWith(QLatin1Char('1')) ? 1 : 0;
  X = Bits(s) / 2 + ((Y & 1) ? 32768 : 0);
  return out;
}

int16_t ClassBinaryBits::ShiftLeft_8(int16_t& X, int16_t Y) const {
  const QString s = BitsStr(X, 8);
  const int16_t out = s.startsWith(QLatin1Char('1')) ? 1 : 0;
  X = int16_t(2 * Bits(s.mid(1)) + ((Y & 1) ? 1 : 0));
  return out;
}

int16_t ClassBinaryBits::ShiftLeft_16(int32_t& X, int16_t Y) const {
  const QString s = BitsStr(X, 16);
  const int16_t out = s.startsWith(QLatin1Char('1')) ? 1 : 0;
  X = 2 * Bits(s.mid(1)) + ((Y & 1) ? 1 : 0);
  return out;
}

int16_t ClassBinaryBits::RotateRight_8(int16_t X) const {
  const QString s = BitsStr(X, 8);
  return int16_t(Bits(s.left(7)) + (s.endsWith(QLatin1Char('1')) ? 128 : 0));
}

int32_t ClassBinaryBits::RotateRight_16(int32_t X) const {
  const QString s = BitsStr(X, 16);
  return Bits(s.left(15)) + (s.endsWith(QLatin1Char('1')) ? 32768 : 0);
}

int16_t ClassBinaryBits::RotateLeft_8(int16_t X) const {
  const QString s = BitsStr(X, 8);
  return int16_t(2 * Bits(s.right(7)) + (s.startsWith(QLatin1Char('1')) ? 1 : 0));
}

int32_t ClassBinaryBits::RotateLeft_16(int32_t X) const {
  const QString s = BitsStr(X, 16);
  return 2 * Bits(s.right(15)) + (s.startsWith(QLatin1Char('1')) ? 1 : 0);
}
