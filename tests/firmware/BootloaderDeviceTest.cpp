// The simulator's boot-mode device on its own: memory semantics and its options.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/PicBootFrame.h"
#include "sim/BootloaderDevice.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Frames the payload, hands the whole frame to the device in one call, and decodes the reply byte
// by byte. It returns the first complete packet's payload, or an empty vector when there is no
// answer.
Bytes Ask(BootloaderDevice& device, const Bytes& request) {
  const Bytes wire = PicBootFrame::Encode(request);
  const Bytes reply = device.Receive(wire.data(), wire.size());
  PicBootFrame::Decoder decoder;
  for (uint8_t b : reply)
    if (decoder.Feed(b) == PicBootFrame::Decoder::Event::Packet) return decoder.Payload();
  return {};
}

TEST(BootloaderDevice, ProgramMemoryBehavesLikeFlashAndProtectsTheBootBlock) {
  BootloaderDevice device{BootloaderOptions{}};
  // Command 2, one 8-byte block, address 0x000800 low byte first, then the 8 data bytes. The byte
  // at 0x802 is the third data byte, 0xAA.
  Bytes write = {2, 1, 0x00, 0x08, 0x00, 0xF0, 0x0F, 0xAA, 0x55, 0x00, 0xFF, 0x12, 0x34};
  EXPECT_EQ(Ask(device, write), Bytes{2});
  EXPECT_EQ(device.ProgramByte(0x802), 0xAA);
  write[7] = 0x55;  // programming again can only clear bits
  Ask(device, write);
  // 0xAA programmed over with 0x55 keeps only the bits set in both, so 0x00.
  EXPECT_EQ(device.ProgramByte(0x802), 0x00);
  // 0x810 lies in the row 0x800..0x83F, so 0x802 returns to 0xFF.
  EXPECT_EQ(Ask(device, {3, 1, 0x10, 0x08, 0x00}), Bytes{3});  // erases the whole 64-byte row
  EXPECT_EQ(device.ProgramByte(0x802), 0xFF);

  write[3] = 0x07;  // 0x700: the bootloader's own block
  Ask(device, write);
  Ask(device, {3, 1, 0x00, 0x07, 0x00});
  // Neither the write nor the erase reached 0x700, so it keeps its erased 0xFF.
  EXPECT_EQ(device.ProgramByte(0x700), 0xFF);
  // The reply echoes the header, then 0xBFFE and 0xBFFF read as FF and the two bytes past 0xBFFF
  // read as 0.
  EXPECT_EQ(Ask(device, {1, 4, 0xFE, 0xBF, 0x00}), (Bytes{1, 4, 0xFE, 0xBF, 0x00, 0xFF, 0xFF, 0, 0}));

  // Packets the bootloader does not know, or whose data do not match their count, get no answer.
  EXPECT_EQ(Ask(device, {2, 2, 0x00, 0x08, 0x00, 1, 2, 3}), Bytes{});
  // Command 9 is unknown and the empty payload has no command, so neither gets a reply.
  EXPECT_EQ(Ask(device, {9, 0}), Bytes{});
  EXPECT_EQ(Ask(device, {}), Bytes{});
}

TEST(BootloaderDevice, APacketSplitAcrossReadsIsAnsweredOnceComplete) {
  BootloaderDevice device{BootloaderOptions{}};
  const Bytes wire = PicBootFrame::Encode(Bytes{8});
  // Two bytes are not a whole frame, so nothing is answered; the rest of the frame completes it
  // and it counts as one packet.
  EXPECT_TRUE(device.Receive(wire.data(), 2).empty());
  EXPECT_FALSE(device.Receive(wire.data() + 2, wire.size() - 2).empty());
  EXPECT_EQ(device.PacketCount(), 1u);
}

TEST(BootloaderDevice, EnteringBootModeClearsTheMarker) {
  BootloaderDevice device{BootloaderOptions{}};
  // A device not started in boot mode holds 0x00 at 0x3FF. EnterBootMode sets it to 0xFF.
  EXPECT_FALSE(device.StartInBootMode());
  EXPECT_EQ(device.EepromByte(0x3FF), 0x00);
  device.EnterBootMode();
  EXPECT_EQ(device.EepromByte(0x3FF), 0xFF);
  // A reset while the marker is 0xFF does not ask to leave.
  Ask(device, {0, 0});
  EXPECT_FALSE(device.LeaveRequested());
  Ask(device, {5, 1, 0xFF, 0x7F, 0x00, 0x00});
  Ask(device, {0, 0});
  EXPECT_TRUE(device.LeaveRequested());
  EXPECT_FALSE(device.LeaveRequested());  // once
}

// Known options with good values return true, "0xFF" reads as hex, and list options fill sets. An
// unknown option such as --baud returns false, and a known option with a bad value throws.
TEST(BootloaderOptions, EveryOptionParsesAndBadValuesAreRefused) {
  BootloaderOptions o;
  const std::pair<const char*, const char*> good[] = {
      {"--boot-start", ""},          {"--boot-version", "2.10"},     {"--boot-id", "3"},
      {"--boot-model", "0xFF"},      {"--boot-seed", "42"},          {"--boot-no-reply", "0.25"},
      {"--boot-bad-checksum", "0.5"}, {"--boot-drop-packets", "1,5"}, {"--boot-corrupt-packets", "7"},
      {"--boot-verify-mismatch", "0x800,0x9F3"}, {"--boot-silent-after", "100"}};
  for (const auto& [name, value] : good) EXPECT_TRUE(ParseBootloaderOption(name, value, o)) << name;
  EXPECT_TRUE(o.startInBootMode);
  EXPECT_EQ(o.versionMajor, 2);
  EXPECT_EQ(o.versionMinor, 10);
  EXPECT_EQ(o.bootloaderId, 3);
  EXPECT_EQ(o.firmwareModel, 255);
  EXPECT_EQ(o.noReplyPackets, (std::set<uint32_t>{1, 5}));
  EXPECT_EQ(o.verifyMismatchAddresses, (std::set<uint32_t>{0x800, 0x9F3}));
  EXPECT_EQ(o.silentAfter, 100u);
  // Only --boot-start takes no value.
  EXPECT_TRUE(IsBootloaderFlag("--boot-start"));
  EXPECT_FALSE(IsBootloaderFlag("--boot-id"));

  EXPECT_FALSE(ParseBootloaderOption("--baud", "9600", o));
  const std::pair<const char*, const char*> bad[] = {
      {"--boot-id", "256"},         {"--boot-id", "-1"},          {"--boot-id", ""},
      {"--boot-version", "1"},      {"--boot-version", "1.x"},    {"--boot-no-reply", "2"},
      {"--boot-drop-packets", ","}, {"--boot-start", "maybe"},    {"--boot-model", "1O"}};
  for (const auto& [name, value] : bad)
    EXPECT_THROW(ParseBootloaderOption(name, value, o), std::invalid_argument) << name << value;
  EXPECT_NE(BootloaderOptionsHelp().find("--boot-verify-mismatch"), std::string::npos);
}

}  // namespace
