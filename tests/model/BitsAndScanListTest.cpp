// Bit utilities and the scan plan.
#include <gtest/gtest.h>

#include <QString>

#include "model/ClassScanList.h"
#include "model/ClassBinaryBits.h"

namespace {

TEST(ClassBinaryBits, SingleBitsAndTexts) {
  const ClassBinaryBits b;
  EXPECT_EQ(b.GetBit(5, 0), 1);
  EXPECT_EQ(b.GetBit(5, 1), 0);
  EXPECT_EQ(b.GetBit(5, 2), 1);
  EXPECT_EQ(b.GetBit(5, 16), 0);
  EXPECT_EQ(b.GetBit(5, -1), 0);
  EXPECT_EQ(b.GetBit(0x8000, 15), 1);
  EXPECT_EQ(b.Bits(QStringLiteral("101")), 5);
  EXPECT_EQ(b.Bits(QStringLiteral("1x1")), 5);
  EXPECT_EQ(b.Bits(QString()), 0);
  EXPECT_EQ(b.BitsStr(5, 8), QStringLiteral("00000101"));
  EXPECT_EQ(b.BitsStr(5, 12), QStringLiteral("000000000000"));
  EXPECT_EQ(b.BitsStr(65535, 16), QString(16, QLatin1Char('1')));
  EXPECT_EQ(b.HexStr(171, 8), QStringLiteral("AB"));
  EXPECT_EQ(b.HexStr(171, 16), QStringLiteral("00AB"));
}

// ClearBit is X And (65535 - 2^n), SetBit X Or 2^n, for every bit number: a fractional
// operand of And / Or is taken as the nearest whole number (halves to the even one), and an
// operand beyond 32 bits is an overflow, which the members answer with 0.
TEST(ClassBinaryBits, ClearBitAndSetBitFollowTheirFormulaForEveryBitNumber) {
  const ClassBinaryBits b;
  const struct {
    int32_t x;
    int16_t n;
    int32_t cleared, set;
  } cases[] = {
      {65536 + 5, 0, 4, 65536 + 5},           // bits above 15 are cleared too
      {4, 0, 4, 5},
      {0, 15, 0, 32768},
      {-1, 0, 65534, -1},                     // a negative X: its low 16 bits stay
      {-8, 0, 65528, -7},
      {0x7FFFFFFF, 16, 0x7FFFFFFF, 0x7FFFFFFF},  // 65535 - 2^16 = -1 keeps every bit
      {0x7FFFFFFF, 17, 0x7FFEFFFF, 0x7FFFFFFF},
      {0, 30, 0, 0x40000000},
      {-1, 31, int32_t(0x8000FFFF), 0},       // 65535 - 2^31 fits 32 bits; 2^31 does not
      {12345, 31, 12345, 0},
      {-1, 32, 0, 0},                         // both operands beyond 32 bits
      {-1, 100, 0, 0},
      {-1, -1, 65534, -1},                    // 65534.5 -> 65534; 0.5 -> 0
      {0xFFFF, -2, 0xFFFF, 0xFFFF},           // 65534.75 -> 65535; 0.25 -> 0
      {0x12345, -30, 0x2345, 0x12345},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", bit " << c.n);
    EXPECT_EQ(b.ClearBit(c.x, c.n), c.cleared);
    EXPECT_EQ(b.SetBit(c.x, c.n), c.set);
  }
}

TEST(ClassBinaryBits, ShiftsAndRotations) {
  const ClassBinaryBits b;
  int16_t x8 = 1;
  EXPECT_EQ(b.ShiftRight_8(x8, 1), 1);
  EXPECT_EQ(x8, 128);
  x8 = 128;
  EXPECT_EQ(b.ShiftLeft_8(x8, 0), 1);
  EXPECT_EQ(x8, 0);
  x8 = 0x41;
  EXPECT_EQ(b.ShiftLeft_8(x8, 1), 0);
  EXPECT_EQ(x8, 0x83);
  int32_t x16 = 0x8001;
  EXPECT_EQ(b.ShiftLeft_16(x16, 0), 1);
  EXPECT_EQ(x16, 2);
  x16 = 3;
  EXPECT_EQ(b.ShiftRight_16(x16, 1), 1);
  EXPECT_EQ(x16, 0x8001);
  EXPECT_EQ(b.RotateLeft_16(32768 + 1), 3);
  EXPECT_EQ(b.RotateRight_16(3), 32768 + 1);
  EXPECT_EQ(b.RotateLeft_8(129), 3);
  EXPECT_EQ(b.RotateRight_8(3), 129);
  EXPECT_EQ(b.RotateLeft_16(256), 512);
}

TEST(ClassScanList, CutsTheTagsIntoBlocksOf32) {
  const struct {
    int16_t count;
    std::vector<std::pair<int16_t, int16_t>> blocks;
  } cases[] = {
      {2, {{1, 1}}},
      {32, {{1, 31}}},
      {33, {{1, 32}}},
      {34, {{1, 32}, {33, 1}}},
      {65, {{1, 32}, {33, 32}}},
      {66, {{1, 32}, {33, 32}, {65, 1}}},
      {70, {{1, 32}, {33, 32}, {65, 5}}},
      // Counts with nothing to read give an empty plan rather than a read of <= 0 registers.
      {1, {}},
      {0, {}},
      {-5, {}},
      {-32768, {}},
  };
  ClassScanList plan;
  plan.UpdateScanList(32767);  // a long plan first: a rebuild must leave no trace of it
  EXPECT_EQ(plan.NumberOfReadScans(), 1024);
  EXPECT_EQ(plan.Item(1023, 0), 32737);
  EXPECT_EQ(plan.Item(1023, 1), 30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(plan.UpdateScanList(c.count), int16_t(c.blocks.size()));
    EXPECT_EQ(plan.NumberOfReadScans(), int16_t(c.blocks.size()));
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      EXPECT_EQ(plan.Item(int16_t(i), 0), c.blocks[i].first);
      EXPECT_EQ(plan.Item(int16_t(i), 1), c.blocks[i].second);
    }
    EXPECT_EQ(plan.Item(int16_t(c.blocks.size()), 0), 0) << "beyond the plan reads 0";
  }
}

}  // namespace
