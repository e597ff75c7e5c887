// The bootloader framing: escaping, checksum and resynchronisation of the decoder.
#include <gtest/gtest.h>

#include "platform/PicBootFrame.h"

namespace {

using PicBootFrame::Decoder;
using Bytes = std::vector<uint8_t>;

std::vector<Bytes> DecodeAll(const Bytes& wire, int* badChecksums = nullptr) {
  Decoder decoder;
  std::vector<Bytes> packets;
  for (uint8_t b : wire) {
    const Decoder::Event e = decoder.Feed(b);
    if (e == Decoder::Event::Packet) packets.push_back(decoder.Payload());
    if (e == Decoder::Event::BadChecksum && badChecksums) ++*badChecksums;
  }
  return packets;
}

TEST(PicBootFrame, EveryByteValueSurvivesTheRoundTrip) {
  Bytes payload;
  for (int i = 0; i < 256; ++i) payload.push_back(uint8_t(i));
  const Bytes wire = PicBootFrame::Encode(payload);
  // Only the frame's own STX STX and ETX stand unescaped on the wire.
  int bare = 0;
  for (size_t i = 2; i + 1 < wire.size(); ++i)
    if ((wire[i] == 0x0F || wire[i] == 0x04) && wire[i - 1] != 0x05) ++bare;
  EXPECT_EQ(bare, 0);
  EXPECT_EQ(DecodeAll(wire), std::vector<Bytes>{payload});
}

TEST(PicBootFrame, KnownFrameOfTheVersionRequest) {
  EXPECT_EQ(PicBootFrame::Encode(Bytes{0, 2}), (Bytes{0x0F, 0x0F, 0x00, 0x02, 0xFE, 0x04}));
  // A checksum that equals a control byte is escaped as well: 0xFB + 0x05 = 0.
  EXPECT_EQ(PicBootFrame::Encode(Bytes{0xFB}), (Bytes{0x0F, 0x0F, 0xFB, 0x05, 0x05, 0x04}));
}

TEST(PicBootFrame, DecoderSkipsNoiseRestartsOnStxAndRejectsBadChecksums) {
  const Bytes a = PicBootFrame::Encode(Bytes{1, 2, 3});
  const Bytes b = PicBootFrame::Encode(Bytes{8});
  Bytes wire = {0x00, 0x0F, 0x33, 0x04};        // noise, a lone STX
  wire.insert(wire.end(), {0x0F, 0x0F, 0x11});  // a frame cut off ...
  wire.insert(wire.end(), a.begin(), a.end());  // ... by the next one
  Bytes corrupted = b;
  corrupted[corrupted.size() - 2] ^= 0x01;
  wire.insert(wire.end(), corrupted.begin(), corrupted.end());
  wire.insert(wire.end(), {0x0F, 0x0F, 0x04});  // empty frame
  wire.insert(wire.end(), b.begin(), b.end());
  int bad = 0;
  EXPECT_EQ(DecodeAll(wire, &bad), (std::vector<Bytes>{{1, 2, 3}, {8}}));
  EXPECT_EQ(bad, 2);
}

TEST(PicBootFrame, OverlongFramesAreDropped) {
  Decoder decoder;
  Decoder::Event last = Decoder::Event::None;
  decoder.Feed(0x0F);
  decoder.Feed(0x0F);
  for (int i = 0; i < 2000 && last != Decoder::Event::Overflow; ++i) last = decoder.Feed(0x11);
  EXPECT_EQ(last, Decoder::Event::Overflow);
  EXPECT_FALSE(decoder.InFrame());
}

}  // namespace
