// Range read, write with verification and erase through the real library over a pty.
#include <map>
#include <set>

#include "BootLinkFixture.h"
#include "firmware/HexFileAccess.h"
#include "tests/support/TestPaths.h"

namespace {

// Gives neighbouring addresses distinct bytes. For example, 0x801 * 7 = 0x3807, plus 0x801 >> 8 =
// 8, gives 0x380F, which truncates to 0x0F.
uint8_t Pattern(uint32_t address) { return uint8_t(address * 7 + (address >> 8)); }

void FillProgramMemory(BootloaderDevice& device) {
  // Fills 0x800 to 0xBFFF, which is 0xB800 or 47104 bytes.
  for (uint32_t a = 0x800; a < 0xC000; ++a) device.SetProgramByte(a, Pattern(a));
}

// 47104 bytes make 368 packets of 128 and 2944 lines of 16. Each request is the command 1, the
// length, then the address low byte first in three bytes.
TEST_F(BootLink, ReadingProgramMemoryTakes368PacketsAndWrites2944Lines) {
  Connect();
  FillProgramMemory(pty_->Device());
  ASSERT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 1, 1, "PROGMEM.MCP"), 1);

  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 368u);
  for (size_t i = 0; i < requests.size(); ++i) {
    const uint32_t address = 0x800 + uint32_t(i) * 128;
    EXPECT_EQ(requests[i], (Bytes{1, 128, uint8_t(address), uint8_t(address >> 8), 0})) << i;
  }
  const QList<QByteArray> lines = McpDataFile::SplitLines(DataFile("PROGMEM.MCP"));
  ASSERT_EQ(lines.size(), 2944);
  EXPECT_TRUE(lines.front().startsWith("000800 "));
  EXPECT_TRUE(lines.back().startsWith("00BFF0 "));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Each line is 54 characters: 6 hex digits of address plus 16 times a blank and two hex
    // digits.
    ASSERT_EQ(lines[i].size(), 54) << i;
    McpDataFile::Line line;
    ASSERT_TRUE(McpDataFile::ParseLine(lines[i], line)) << i;
    ASSERT_EQ(line.Address, 0x800u + 16u * uint32_t(i));
    for (uint32_t b = 0; b < 16; ++b) ASSERT_EQ(line.Bytes[b], Pattern(line.Address + b));
  }
  EXPECT_TRUE(DataFile("PROGMEM.MCP").endsWith("\r\n"));
  EXPECT_EQ(progress_.size(), 368u);
  // 0xBF80 is 0xC000 minus 128.
  EXPECT_EQ(progress_.back(), 0xBF80);  // the last packet's first address
  // 49152 is 0xC000, one past the last address read, not the 47104 bytes read.
  EXPECT_EQ(status_, "Reading: 49152");
  // Afterwards the progress value is back at 0 and the bar is hidden.
  EXPECT_EQ(progressValue_, 0);
  EXPECT_FALSE(barShown_);
}

TEST_F(BootLink, ReadingTheSmallMemoriesTakesOnePacketEach) {
  Connect();
  ASSERT_EQ(BootComm::ReadDeviceRange(0x300000, 0x30000F, 1, 1, "CONFIG.MCP"), 1);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{1, 16, 0x00, 0x00, 0x30}}));
  EXPECT_EQ(DataFile("CONFIG.MCP"), "300000 00 02 1F 1E 00 83 81 00 0F C0 0F E0 0F 40 00 00\r\n");

  pty_->ClearRequests();
  // With command 4, the range 0 to 0x3FF is 1024 bytes: 8 packets of 128 and 64 lines, the last
  // packet starting at 0x380.
  ASSERT_EQ(BootComm::ReadDeviceRange(0, 0x3FF, 1, 4, "EEDATA.MCP"), 1);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 8u);
  EXPECT_EQ(requests.back(), (Bytes{4, 128, 0x80, 0x03, 0}));
  const QList<QByteArray> lines = McpDataFile::SplitLines(DataFile("EEDATA.MCP"));
  ASSERT_EQ(lines.size(), 64);
  // Firmware model 1 at 0x3FE; the run-mode marker of a controller found running at 0x3FF.
  EXPECT_EQ(lines.back(), "0003F0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF 01 00");
}

// Only whole lines are written, each under its own address: a range that starts or ends
// inside a line leaves those bytes out rather than filing them under another address.
TEST_F(BootLink, ARangeOffTheLineBoundariesWritesOnlyItsWholeLines) {
  // The request covers 32 bytes from 0x808 to 0x827, but the lines at 0x800 and 0x820 are only
  // partly read, so only 0x810 is filed.
  Connect();
  FillProgramMemory(pty_->Device());
  ASSERT_EQ(BootComm::ReadDeviceRange(0x808, 0x827, 1, 1, "PROGMEM.MCP"), 1);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{1, 32, 0x08, 0x08, 0x00}}));
  const QList<QByteArray> lines = McpDataFile::SplitLines(DataFile("PROGMEM.MCP"));
  ASSERT_EQ(lines.size(), 1);
  McpDataFile::Line line;
  ASSERT_TRUE(McpDataFile::ParseLine(lines[0], line));
  EXPECT_EQ(line.Address, 0x810u);
  for (uint32_t b = 0; b < 16; ++b) EXPECT_EQ(line.Bytes[b], Pattern(0x810 + b)) << b;
}

TEST_F(BootLink, ErasingProgramMemoryTakes736RowPackets) {
  // Each erase request is command 3 for one row. With the usual row size of 64, 47104 bytes make
  // 736 rows, the last at 0xBFC0.
  Connect();
  FillProgramMemory(pty_->Device());
  ASSERT_EQ(BootComm::EraseDeviceRange(0x800, 0xBFFF), 1);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 736u);
  EXPECT_EQ(requests.front(), (Bytes{3, 1, 0x00, 0x08, 0x00}));
  EXPECT_EQ(requests.back(), (Bytes{3, 1, 0xC0, 0xBF, 0x00}));
  for (uint32_t a = 0x800; a < 0xC000; ++a) ASSERT_EQ(pty_->Device().ProgramByte(a), 0xFF) << a;
  // As with reading, the status and final progress report 0xC000, one past the range.
  EXPECT_EQ(status_, "Erasing: 49152");
  EXPECT_EQ(progress_.back(), 49152);
  EXPECT_FALSE(barShown_);
}

// The upgrade's device work on a sample image: import, erase, write with verification,
// then a read-back that must give the image's bytes and erased memory elsewhere.
TEST_F(BootLink, EraseWriteVerifyAndReadBackOfASampleImage) {
  // The lines compared later are read back from PROGMEM.MCP, the file that WriteDeviceRange writes
  // from.
  const QString image = TestPaths::BinDir() + "/Firmware/F70401.hex";
  ASSERT_TRUE(HexFileAccess::FileExists(image)) << "build the sample images first";
  ASSERT_EQ(HexFileAccess::ImportHexLinear(image), 1);
  Connect();
  FillProgramMemory(pty_->Device());  // an older firmware in place

  ASSERT_EQ(BootComm::EraseDeviceRange(0x800, 0xBFFF), 1);
  pty_->ClearRequests();
  // Per the checks below, the first argument is the block size (16 bytes become 2 blocks of 8) and
  // the third is the write command, whose read-back uses command 1.
  ASSERT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), 1);
  EXPECT_EQ(DataFile("ERROR.MCP"), QByteArray());

  const QList<QByteArray> written = McpDataFile::SplitLines(DataFile("PROGMEM.MCP"));
  const auto requests = Requests();
  // Each line costs one write and one verifying read.
  ASSERT_EQ(requests.size(), size_t(written.size()) * 2);
  EXPECT_EQ(requests[0].size(), 5u + 16u);
  EXPECT_EQ(requests[0][1], 2);  // 16 bytes in blocks of 8
  EXPECT_EQ(requests[1].size(), 5u);
  EXPECT_EQ(requests[1][0], 1);  // read-back with the write command minus 1
  EXPECT_EQ(requests[1][1], 16);

  ASSERT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 1, 1, "READBACK.MCP"), 1);
  const auto device = ParsedLines("READBACK.MCP");
  ASSERT_EQ(device.size(), 2944u);
  std::set<uint32_t> imaged;
  for (const auto& [address, line] : ParsedLines("PROGMEM.MCP")) {
    EXPECT_EQ(device.at(address).Bytes, line.Bytes) << std::hex << address;
    imaged.insert(address);
  }
  // Requiring more than 100 imaged lines keeps the comparison from passing on an almost empty
  // image.
  ASSERT_GT(imaged.size(), 100u);
  for (const auto& [address, line] : device) {
    if (imaged.count(address)) continue;
    for (uint8_t b : line.Bytes) ASSERT_EQ(b, 0xFF) << std::hex << address;
  }
}

QByteArray Lines(std::initializer_list<uint32_t> addresses) {
  QByteArray out;
  for (uint32_t a : addresses) {
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(a + uint32_t(i));
    out += McpDataFile::FormatLine(a, bytes, true) + "\r\n";
  }
  return out;
}

TEST_F(BootLink, AFailedVerificationGoesToTheErrorFileAndTheWriteGoesOn) {
  BootloaderOptions options;
  options.verifyMismatchAddresses = {0x805};
  Connect(options);
  SetDataFile("PROGMEM.MCP", Lines({0x800, 0x810, 0x820}));
  ASSERT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), -101);
  EXPECT_EQ(DataFile("ERROR.MCP"), Lines({0x800}));  // exactly the failing line, as read
  EXPECT_EQ(Requests().size(), 6u);                   // every line written and verified
  EXPECT_EQ(pty_->Device().ProgramByte(0x820), 0x20);
  EXPECT_EQ(status_, "Writing: 2080");
}

TEST_F(BootLink, AWriteOverUnerasedMemoryFailsVerification) {
  Connect();
  // The line at 0x810 wants 0x12 at 0x812, which a byte already cleared to 0x00 cannot take
  // without an erase, so the read-back differs.
  pty_->Device().SetProgramByte(0x812, 0x00);  // flash cannot set bits without an erase
  SetDataFile("PROGMEM.MCP", Lines({0x800, 0x810}));
  EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), -101);
  EXPECT_EQ(DataFile("ERROR.MCP"), Lines({0x810}));
}

TEST_F(BootLink, AnEmptyDataFileWritesNothing) {
  Connect();
  // An empty data file counts as success, and the stale ERROR.MCP is emptied even though nothing
  // is written.
  SetDataFile("PROGMEM.MCP", "");
  SetDataFile("ERROR.MCP", "old errors\r\n");
  EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), 1);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(DataFile("ERROR.MCP"), QByteArray());
}

// One abort scenario: where the abort is raised, which addresses fail verification, the expected
// result and the number of transfers.
struct AbortCase {
  const char* name;
  int abortAtPump;
  std::set<uint32_t> mismatches;
  int16_t expected;
  size_t transfers;  // library calls made before the abort
};

TEST_F(BootLink, AbortStopsBetweenTwoTransfers) {
  // An abort at pump 3 lets two lines (four transfers) finish. An earlier failed line turns -100
  // into -101, and an abort at pump 1 stops before any transfer.
  const AbortCase cases[] = {
      {"write, nothing failed yet", 3, {}, -100, 2 * 2},
      {"write after a failed line", 3, {0x800}, -101, 2 * 2},
      {"write, abort before the first line", 1, {}, -100, 0},
  };
  for (const AbortCase& c : cases) {
    BootloaderOptions options;
    options.verifyMismatchAddresses = c.mismatches;
    Connect(options);
    SetDataFile("PROGMEM.MCP", Lines({0x800, 0x810, 0x820, 0x830}));
    pumps_ = 0;
    abortAtPump_ = c.abortAtPump;
    EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), c.expected) << c.name;
    EXPECT_EQ(Requests().size(), c.transfers) << c.name;
    // Each case connects afresh after tearing down the previous one.
    TearDown();
  }
}

TEST_F(BootLink, AbortOfReadAndEraseKeepsWhatWasDone) {
  Connect();
  abortAtPump_ = 3;
  // Two 128-byte packets finish before the abort, and their 16 lines stay in the data file.
  EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 1, 1, "PROGMEM.MCP"), -100);
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_EQ(McpDataFile::SplitLines(DataFile("PROGMEM.MCP")).size(), 16);  // 2 x 128 bytes
  EXPECT_TRUE(barShown_);

  pty_->ClearRequests();
  pumps_ = 0;
  EXPECT_EQ(BootComm::EraseDeviceRange(0x800, 0xBFFF), -100);
  EXPECT_EQ(Requests().size(), 2u);
  // The abort leaves ContinueFlag cleared.
  EXPECT_EQ(BootComm::ContinueFlag, 0);
}

TEST_F(BootLink, DataFileProblemsStopBeforeTheFirstTransfer) {
  Connect();
  // A missing data file, a data file in a folder that does not exist, and an error file that
  // cannot be created all fail with ResultFileError before any transfer.
  QFile::remove(McpDataFile::PathOf("MISSING.MCP"));
  EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "MISSING.MCP"), BootComm::ResultFileError);
  EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 1, 1, "/nonexistent-folder/PROGMEM.MCP"),
            BootComm::ResultFileError);
  SetDataFile("PROGMEM.MCP", Lines({0x800}));
  const QString savedError = BootComm::ErrorFileName;
  BootComm::ErrorFileName = "/nonexistent-folder/ERROR.MCP";
  EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), BootComm::ResultFileError);
  // The error file name is restored so later tests use the usual one.
  BootComm::ErrorFileName = savedError;
  // Zero bytes per address would divide every address by zero.
  EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 0, 1, "PROGMEM.MCP"),
            PicBoot::PicBootBadArgument);
  EXPECT_EQ(BootComm::WriteDeviceRange(8, 0, 2, "PROGMEM.MCP"), PicBoot::PicBootBadArgument);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(BootLink, AnEraseRowSizeOfZeroIsRefusedInsteadOfErasingOneRowForEver) {
  Connect();
  BootComm::EraseRowSize = 0;
  const int16_t result = BootComm::EraseDeviceRange(0x800, 0xBFFF);
  // The row size is restored right after the call, so later tests use the usual 64.
  BootComm::EraseRowSize = 64;
  EXPECT_EQ(result, PicBoot::PicBootBadArgument);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(BootLink, AReadWhoseDataFileCannotBeWrittenIsNotReportedDone) {
  // /dev/full opens but refuses every write, so the read must end in ResultFileError instead of
  // success.
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Connect();
  EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 1, 1, "/dev/full"),
            BootComm::ResultFileError);
}

// One malformed line anywhere rejects the whole file before any transfer, and unlike the empty
// file, ERROR.MCP keeps its earlier contents. An address such as 0x818 fails because it is not a
// multiple of 16.
TEST_F(BootLink, ADataFileWithALineNotInTheFormatIsRefusedWhole) {
  Connect();
  const QByteArray good = Lines({0x800});
  const struct {
    const char* name;
    QByteArray line;
  } cases[] = {
      {"blank line", ""},
      {"short line", "000810 FF FF FF"},
      {"not hex", "000810 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF GG"},
      {"address not hex", "00081X FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
      {"missing blank", "000810 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FFFF "},
      {"address not on a line", "000818 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
  };
  SetDataFile("ERROR.MCP", "kept\r\n");
  for (const auto& c : cases) {
    SetDataFile("PROGMEM.MCP", good + c.line + "\r\n" + good);
    EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), BootComm::ResultBadDataFile)
        << c.name;
  }
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(DataFile("ERROR.MCP"), "kept\r\n");
}

TEST_F(BootLink, AClosedPortHandsTheLibraryFailureOn) {
  Connect();
  PicBoot::ClosePIC(BootComm::BootPortHandle);
  // A closed handle, 0 and -1 all give the library's bad-handle result for read, erase and write
  // alike.
  for (int32_t handle : {BootComm::BootPortHandle, 0, -1}) {
    BootComm::BootPortHandle = handle;
    EXPECT_EQ(BootComm::ReadDeviceRange(0x800, 0x80F, 1, 1, "PROGMEM.MCP"),
              PicBoot::PicBootBadHandle);
    EXPECT_EQ(BootComm::EraseDeviceRange(0x800, 0x83F), PicBoot::PicBootBadHandle);
    SetDataFile("PROGMEM.MCP", Lines({0x800}));
    EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), PicBoot::PicBootBadHandle);
  }
  // The handle is left at 0 after the loop.
  BootComm::BootPortHandle = 0;
}

}  // namespace
