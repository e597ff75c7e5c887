// The single requests of BootComm and the library's retries, time-outs and port naming,
// over a pty to the boot-mode device.
#include <cstdlib>

#include "BootLinkFixture.h"
#include "platform/Mbaxp.h"

namespace {

// Each case builds a fresh pty with its own version bytes and tears it down again, so Requests
// holds only the one {0, 2} packet of that case. The minor number prints in decimal: 2 and 10 give
// "V2.10", and 0 and 255 give "V0.255".
TEST_F(BootLink, BootVersionIsMajorDotMinorWithoutLeadingZeros) {
  const struct {
    uint8_t major, minor;
    const char* text;
  } cases[] = {{1, 0, "V1.0"}, {1, 1, "V1.1"}, {2, 10, "V2.10"}, {0, 255, "V0.255"}};
  for (const auto& c : cases) {
    BootloaderOptions options;
    options.versionMajor = c.major;
    options.versionMinor = c.minor;
    Connect(options);
    EXPECT_EQ(BootComm::ReadBootVersion(), c.text);
    EXPECT_EQ(Requests(), (std::vector<Bytes>{{0, 2}}));
    // TearDown is called by hand to close the port and clear the hooks before the next Connect. It
    // sets BootPortHandle to 0, so when gtest calls it once more at the end it closes nothing.
    TearDown();
  }
}

TEST_F(BootLink, SingleRequestsSendExactlyTheirPackets) {
  BootloaderOptions options;
  options.bootloaderId = 3;
  options.firmwareModel = 2;
  Connect(options);
  EXPECT_EQ(BootComm::ReadBootloaderId(), 3);
  // The address goes out low byte first as FE 03 00, after command 4 and a count of 1, as the
  // packet list below shows. The device's model byte 2 is the reply.
  EXPECT_EQ(BootComm::ReadEepromByte(0x3FE), 2);
  // The marker is one byte, value 0, written at 0x7FFF (FF 7F 00). The device does not leave the
  // bootloader yet, because leaving also needs the reset packet {0, 0}.
  EXPECT_EQ(BootComm::WriteRunModeMarker(), 1);
  EXPECT_EQ(pty_->Device().EepromByte(0x3FF), 0);  // 0x7FFF lands on the EEPROM's last byte
  EXPECT_EQ(pty_->LeaveCount(), 0);
  BootComm::ResetDevice();
  // The order in which the packets were sent: {8} for the id, the EEPROM read, the marker write
  // with its data byte 0, and the reset.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{8},
                                            {4, 1, 0xFE, 0x03, 0x00},
                                            {5, 1, 0xFF, 0x7F, 0x00, 0x00},
                                            {0, 0}}));
  EXPECT_EQ(pty_->LeaveCount(), 1);  // marker set and reset: back to the application
}

// Without the marker, a reset brings the device back into the bootloader. The next version read is
// still answered with the default V1.0, and no leave is counted.
TEST_F(BootLink, AResetWithoutTheRunModeMarkerStaysInTheBootloader) {
  BootloaderOptions options;
  options.startInBootMode = true;
  Connect(options);
  BootComm::ResetDevice();
  EXPECT_EQ(BootComm::ReadBootVersion(), "V1.0");
  EXPECT_EQ(pty_->LeaveCount(), 0);
}

// Packets 1 and 2 get no reply and packet 3's reply has a bad checksum, so only packet 4 succeeds.
// The 250 ms read time-out keeps the two silent waits short.
TEST_F(BootLink, LostAndCorruptedRepliesAreRetriedUpToMaxRetries) {
  BootloaderOptions options;
  options.noReplyPackets = {1, 2};
  options.badChecksumPackets = {3};
  Connect(options, 250);
  EXPECT_EQ(BootComm::ReadBootVersion(), "V1.0");  // the fourth attempt gets through
  EXPECT_EQ(Requests().size(), 4u);

  // A lost reply during a range read costs one more attempt, not a failure.
  BootloaderOptions later;
  later.noReplyPackets = {2};
  later.badChecksumPackets = {3};
  // The first port is closed before the second pty is built; otherwise Connect would overwrite
  // BootPortHandle and leave the old handle open.
  TearDown();
  Connect(later, 250);
  // Four requests with packets 2 and 3 failing means the 256 bytes take exactly two requests:
  // packet 1 succeeds, then the second request is sent three times. One request would give 1
  // packet and three would give 5.
  EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0x8FF, 1, 1, "PROGMEM.MCP"), 1);
  EXPECT_EQ(Requests().size(), 4u);
  // 0x800..0x8FF is 256 bytes, so the file holds 16 lines of 16 bytes.
  EXPECT_EQ(McpDataFile::SplitLines(DataFile("PROGMEM.MCP")).size(), 16);
}

TEST_F(BootLink, ASilentBootloaderGivesTheDefinedFailures) {
  BootloaderOptions options;
  // Only the first packet is answered; every later one is ignored.
  options.silentAfter = 1;
  Connect(options, 250);
  EXPECT_EQ(BootComm::ReadBootloaderId(), 1);  // the one packet still answered
  pty_->ClearRequests();
  // A failed version read gives an empty string. The integer readers below give -1 instead, and
  // writes and range operations give the library's time-out code.
  EXPECT_EQ(BootComm::ReadBootVersion(), "");
  EXPECT_EQ(Requests().size(), 4u);  // one try and three retries
  EXPECT_EQ(BootComm::ReadBootloaderId(), -1);
  EXPECT_EQ(BootComm::ReadEepromByte(0x3FE), -1);
  EXPECT_EQ(BootComm::WriteRunModeMarker(), PicBoot::PicBootTimeout);
  BootComm::ResetDevice();  // never reported
  EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0x80F, 1, 1, "PROGMEM.MCP"), PicBoot::PicBootTimeout);
  pty_->ClearRequests();
  EXPECT_EQ(BootComm::EraseDeviceRange(0x800, 0x83F), PicBoot::PicBootTimeout);
  EXPECT_EQ(Requests().size(), 6u);  // the erase makes five retries
  EXPECT_TRUE(barShown_);            // a failure leaves the bar shown
}

// 16 bytes at 8 bytes per block are two whole blocks. VerifyPIC returns zero or more when the
// device holds the same bytes.
TEST_F(BootLink, VerifyReportsAMismatchAsMinus12) {
  Connect();
  uint8_t data[16];
  for (int i = 0; i < 16; ++i) data[i] = uint8_t(0x40 + i);
  PicBoot::BootRecord record;
  record.Command = 2;
  record.DataLength = 16;
  record.Address = 0x900;
  record.BytesPerBlock = 8;
  // The same record is reused: Command 2 is the write, and 1 is the read the verify compares
  // against. These are the device's command numbers.
  ASSERT_EQ(PicBoot::WritePIC(BootComm::BootPortHandle, record, data), 1);
  record.Command = 1;
  EXPECT_GE(PicBoot::VerifyPIC(BootComm::BootPortHandle, record, data), 0);
  // Flipping the top bit of the last byte makes the read-back differ in one byte only, which is
  // enough for the mismatch code.
  data[15] ^= 0x80;
  EXPECT_EQ(PicBoot::VerifyPIC(BootComm::BootPortHandle, record, data),
            PicBoot::PicBootVerifyMismatch);
  record.DataLength = 12;  // not whole blocks of 8
  record.Command = 2;
  EXPECT_EQ(PicBoot::WritePIC(BootComm::BootPortHandle, record, data), PicBoot::PicBootBadArgument);
}

TEST_F(BootLink, RawRepliesLongerThanTheReceiveLimitAreRefused) {
  Connect();
  // A read of 8 bytes at 0x000800. The reply echoes the 5 header bytes and adds 8 data bytes, 13
  // in all.
  uint8_t buffer[16] = {1, 8, 0x00, 0x08, 0x00};
  // A receive limit of 10 is below the 13-byte reply, so the whole reply is refused. A limit of 16
  // takes it, and buffer[0] holds the echoed command 1.
  EXPECT_EQ(PicBoot::SendGetPacket(BootComm::BootPortHandle, buffer, 5, 10, 0),
            PicBoot::PicBootReplyTooLong);
  EXPECT_EQ(PicBoot::SendGetPacket(BootComm::BootPortHandle, buffer, 5, 16, 0), 13);
  EXPECT_EQ(buffer[0], 1);
}

// OpenPIC refuses a missing path and a bit rate of 0 even on a file it can open. ClosePIC refuses
// handles it never gave out, including 0.
TEST(PicBootLibrary, OpeningReportsFailuresAndNamesPortsLikeTheModbusMaster) {
  EXPECT_EQ(PicBoot::OpenPIC("/nonexistent/tty", 38400, 1000), PicBoot::PicBootOpenFailed);
  EXPECT_EQ(PicBoot::OpenPIC("/dev/null", 0, 1000), PicBoot::PicBootBadBitRate);
  EXPECT_EQ(PicBoot::ClosePIC(12345), PicBoot::PicBootBadHandle);
  EXPECT_EQ(PicBoot::ClosePIC(0), PicBoot::PicBootBadHandle);

  BootloaderPty pty(BootloaderOptions{});
  // The "COM7" name is found through DRAVIX_COM7, so it reaches the pty.
  setenv("DRAVIX_COM7", pty.Path().c_str(), 1);
  for (int32_t rate : {38400, 115200, 14400, 56000}) {
    const int32_t handle = PicBoot::OpenPIC("COM7", rate, 1000);
    ASSERT_GT(handle, 0) << rate;
    uint8_t buffer[10] = {8};
    // {8} asks for the bootloader id. The 3-byte reply carries the default id 1 in buffer[2].
    EXPECT_EQ(PicBoot::SendGetPacket(handle, buffer, 1, 10, 3), 3) << rate;
    EXPECT_EQ(buffer[2], 1);
    EXPECT_EQ(PicBoot::ClosePIC(handle), 1);
    // A closed handle is refused afterwards, not taken as a live port.
    EXPECT_EQ(PicBoot::SendGetPacket(handle, buffer, 1, 10, 3), PicBoot::PicBootBadHandle);
  }

  // A port that another program holds (as the Modbus master holds its port) is not opened
  // a second time, and one that the library holds is not opened by another program.
  const int32_t held = PicBoot::OpenPIC("COM7", 38400, 1000);
  ASSERT_GT(held, 0);
  EXPECT_EQ(PicBoot::OpenPIC("COM7", 38400, 1000), PicBoot::PicBootOpenFailed);
  Mbaxp modbus;
  modbus.SetComPort(7);
  EXPECT_FALSE(modbus.OpenPort());
  EXPECT_EQ(modbus.LastError(), 47);
  EXPECT_EQ(PicBoot::ClosePIC(held), 1);
  // The hold works both ways: once Modbus has the port, the library's open fails.
  ASSERT_TRUE(modbus.OpenPort());
  EXPECT_EQ(PicBoot::OpenPIC("COM7", 38400, 1000), PicBoot::PicBootOpenFailed);
  modbus.ClosePort();
  // Removed so that no later test resolves COM7 to this pty, which is destroyed with the function.
  unsetenv("DRAVIX_COM7");
}

// Width is a minimum, not a cut: -1 is printed as its 32-bit two's complement, eight F digits,
// even at width 2.
TEST(BootCommFormatHex, PadsUpperCaseDigitsToTheWidth) {
  const struct {
    int32_t value;
    int width;
    const char* text;
  } cases[] = {{0x800, 6, "000800"}, {10, 2, "0A"},          {255, 2, "FF"},
               {0xBFF0, 4, "BFF0"},  {0x300000, 6, "300000"}, {0, 2, "00"},
               {-1, 2, "FFFFFFFF"}};
  for (const auto& c : cases) EXPECT_EQ(BootComm::FormatHex(c.value, c.width), c.text);
}

}  // namespace
