// Validation, import and export of Intel HEX images through real files.
#include <QDir>

#include "FirmwareTestFiles.h"

using namespace HexFileAccess;

namespace {

// The four data files an import writes, one per memory.
const QStringList AllDataFiles = {"PROGMEM.MCP", "EEDATA.MCP", "USERID.MCP", "CONFIG.MCP"};

class HexFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removed before each test, so a file read back as "<missing>" was never written by the test.
    for (const QString& name : AllDataFiles) QFile::remove(McpDataFile::PathOf(name));
  }
  QString Image(const QByteArray& content) {
    // Each call overwrites the same image.hex in the temporary folder.
    const QString path = dir_.filePath("image.hex");
    WriteBytes(path, content);
    return path;
  }
  // The image exported when program memory holds one line of sixteen equal bytes and the
  // other data files are empty.
  QByteArray ExportOfOneProgramLine(const QByteArray& address, const QByteArray& byte) {
    QByteArray line = address;
    // The line has no trailing space; the export reads it either way.
    for (int i = 0; i < 16; ++i) line += " " + byte;
    SetDataFile("PROGMEM.MCP", line + "\r\n");
    // Emptied so that this line is the only data the export sees.
    for (const char* name : {"EEDATA.MCP", "USERID.MCP", "CONFIG.MCP"}) SetDataFile(name, "");
    const QString out = dir_.filePath("out.hex");
    EXPECT_TRUE(ExportHexLinear(out));
    return ReadBytes(out);
  }
  QTemporaryDir dir_;
};

struct ValidationCase {
  const char* name;
  QByteArray content;
  int16_t expected;
};

TEST_F(HexFiles, ValidationGivesTheDefinedCodeForEveryKindOfFile) {
  // 255 bytes is the most a record's one-byte count can hold.
  QByteArray record255 = HexRecord(0, 0x0800, Counting(255));
  QByteArray badEnd = ":00000001FE\r\n";
  // Any line not starting with a colon gives HexBadCharacter, while a malformed record after a
  // colon (cut short, non-hex, binary or very long) gives HexChecksumError. Lines that are empty
  // or start with blank or Tab are skipped. In the wrong-data-checksum case, header 10 08 00 00
  // plus data 00..0F sum to 0x90, so the right checksum is 0x70, not 00.
  const ValidationCase cases[] = {
      {"empty", "", HexEmpty},
      {"end record only", EndRecord, HexOk},
      {"end record without line end", ":00000001FF", HexOk},
      {"data then end", HexRecord(0, 0x800, Counting(16)) + EndRecord, HexOk},
      {"wrong data checksum", ":10080000000102030405060708090A0B0C0D0E0F00\r\n" + EndRecord,
       HexChecksumError},
      {"wrong end-record checksum", HexRecord(0, 0x800, Counting(16)) + badEnd, HexChecksumError},
      {"line begins with a letter", "X\r\n" + EndRecord, HexBadCharacter},
      {"no end record", HexRecord(0, 0x800, Counting(16)), HexNoEndRecord},
      {"blank, Tab and empty lines skipped",
       "\r\n   \r\n\tcomment\r\n" + HexRecord(0, 0x800, Counting(4)) + "\r\n" + EndRecord, HexOk},
      {"record of 255 bytes", record255 + EndRecord, HexOk},
      {"lines after the end record are not read", EndRecord + "garbage\r\n:zz\r\n", HexOk},
      {"record cut short", ":1008000000010203\r\n" + EndRecord, HexChecksumError},
      {"colon alone", ":\r\n" + EndRecord, HexChecksumError},
      {"non-hex digits in a record", ":0G0000000000\r\n" + EndRecord, HexChecksumError},
      {"LF and CR line ends", ":0400000001020304F2\n:00000001FF\r", HexOk},
      {"binary bytes", QByteArray("\x00\x01\xFF\x80", 4), HexBadCharacter},
      {"binary after a colon", QByteArray(":\x00\xFF\r\n", 5) + EndRecord, HexChecksumError},
      {"odd record type is checked only by its checksum",
       HexRecord(5, 0, Counting(4)) + EndRecord, HexOk},
      {"very long line", ":" + QByteArray(100000, 'A') + "\r\n" + EndRecord, HexChecksumError},
  };
  for (const ValidationCase& c : cases) {
    // Each content is checked both as a file and as text, so the two entry points must agree.
    EXPECT_EQ(ValidateHexFile(Image(c.content)), c.expected) << c.name;
    EXPECT_EQ(ValidateHexText(c.content), c.expected) << c.name;
  }
}

TEST_F(HexFiles, ValidationOfAFileThatCannotBeReadGivesMinus6) {
  EXPECT_EQ(ValidateHexFile(dir_.filePath("missing.hex")), HexReadError);
  // A folder fails like a missing file, and import gives the same code.
  EXPECT_EQ(ValidateHexFile(dir_.path()), HexReadError);  // a folder
  EXPECT_EQ(ImportHexLinear(dir_.filePath("missing.hex")), HexReadError);
}

TEST_F(HexFiles, FileExistsOnlyForFiles) {
  const QString file = Image(EndRecord);
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir_.filePath("none.hex")));
  EXPECT_FALSE(FileExists(dir_.path()));
  // False for a folder and for an empty path.
  EXPECT_FALSE(FileExists(""));
}

TEST_F(HexFiles, ImportOfOnlyAnEndRecordLeavesFourEmptyDataFiles) {
  ASSERT_EQ(ImportHexLinear(Image(EndRecord)), HexOk);
  // Each of the four files exists but is empty, not "<missing>".
  for (const QString& name : AllDataFiles) EXPECT_EQ(DataFile(name), QByteArray()) << name.toStdString();
}

TEST_F(HexFiles, ImportPlacesEachMemoryInItsDataFile) {
  // The upper addresses choose the file: 0 is program memory, 0x30 configuration, 0xF0 EEPROM and
  // 0x20 user ID. 0x77 matches none and is dropped, and the record after the end record is never
  // read.
  const QByteArray image = UpperRecord(0) + HexRecord(0, 0x0800, Counting(16)) +
                           UpperRecord(0x30) + HexRecord(0, 0x0000, Counting(14, 0xA0)) +
                           UpperRecord(0xF0) + HexRecord(0, 0x0010, Counting(16, 0x40)) +
                           UpperRecord(0x20) + HexRecord(0, 0x0000, Counting(8, 0x11)) +
                           UpperRecord(0x77) + HexRecord(0, 0x0000, Counting(16)) +  // no memory
                           EndRecord + HexRecord(0, 0x0900, Counting(16));  // after the end
  ASSERT_EQ(ImportHexLinear(Image(image)), HexOk);
  EXPECT_EQ(DataFile("PROGMEM.MCP"),
            "000800 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n");
  // Short records are padded with FF up to 16 bytes, and every line ends with a space before CR
  // LF.
  EXPECT_EQ(DataFile("CONFIG.MCP"),
            "300000 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD FF FF \r\n");
  // The EEPROM line is filed as 000010, not F00010: the upper address is left out of this file.
  EXPECT_EQ(DataFile("EEDATA.MCP"),
            "000010 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F \r\n");
  EXPECT_EQ(DataFile("USERID.MCP"),
            "200000 11 12 13 14 15 16 17 18 FF FF FF FF FF FF FF FF \r\n");
}

TEST_F(HexFiles, ImportOfA255ByteRecordWritesSixteenLines) {
  ASSERT_EQ(ImportHexLinear(Image(HexRecord(0, 0x1000, Counting(255)) + EndRecord)), HexOk);
  const QList<QByteArray> lines = McpDataFile::SplitLines(DataFile("PROGMEM.MCP"));
  ASSERT_EQ(lines.size(), 16);
  EXPECT_TRUE(lines.front().startsWith("001000 00 01"));
  EXPECT_EQ(lines.back(), "0010F0 F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF ");
  // 6 address digits, plus 16 times " XX", plus the trailing space make 55.
  for (const QByteArray& line : lines) EXPECT_EQ(line.size(), 55);
}

// Records that do not start on a 16-byte boundary or share a line with another record:
// every byte lands once, at its own address, in one line per address.
TEST_F(HexFiles, ImportMergesUnalignedAndSharedRecordsIntoWholeLines) {
  const QByteArray image = HexRecord(0, 0x0808, Counting(16, 0x10)) +  // straddles two lines
                           HexRecord(0, 0x0800, Counting(4, 0x01)) +   // shares line 0800
                           HexRecord(0, 0x0804, Counting(4, 0x05)) +
                           HexRecord(0, 0x0900, Counting(2, 0x77)) + EndRecord;
  ASSERT_EQ(ImportHexLinear(Image(image)), HexOk);
  EXPECT_EQ(DataFile("PROGMEM.MCP"),
            "000800 01 02 03 04 05 06 07 08 10 11 12 13 14 15 16 17 \r\n"
            "000810 18 19 1A 1B 1C 1D 1E 1F FF FF FF FF FF FF FF FF \r\n"
            "000900 77 78 FF FF FF FF FF FF FF FF FF FF FF FF FF FF \r\n");
}

TEST_F(HexFiles, ImportRefusesBytesThatCannotBePlacedAndKeepsTheDataFiles) {
  // Every refused case must leave this content in place, so a refused import writes no data file.
  SetDataFile("PROGMEM.MCP", "kept\r\n");
  const struct {
    const char* name;
    QByteArray image;
    int16_t expected;
  } cases[] = {
      {"one address, two values",
       HexRecord(0, 0x0800, Counting(16)) + HexRecord(0, 0x0804, Counting(1, 0x99)) + EndRecord,
       HexNotPadded},
      {"record runs past the user ID segment",
       UpperRecord(0x20) + HexRecord(0, 0xFFF8, Counting(16)) + EndRecord, HexNotPadded},
      {"record runs past program memory into user ID",
       UpperRecord(0x1F) + HexRecord(0, 0xFFF8, Counting(16)) + EndRecord, HexNotPadded},
      {"address record without an address", HexRecord(4, 0, QByteArray()) + EndRecord,
       HexNotPadded},
      // Other HEX readers put these bytes at 0x10800; filing them under 000800 would write
      // them to the wrong place of the device.
      {"data under a non-zero segment", ":020000021000EC\r\n" +
                                             HexRecord(0, 0x0800, Counting(16)) + EndRecord,
       HexNotPadded},
      {"segment record without a segment", HexRecord(2, 0, QByteArray()) + EndRecord,
       HexNotPadded},
      {"bad checksum", ":10080000000102030405060708090A0B0C0D0E0F00\r\n" + EndRecord,
       HexChecksumError},
      {"no end record", HexRecord(0, 0x800, Counting(16)), HexNoEndRecord},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImportHexLinear(Image(c.image)), c.expected) << c.name;
    EXPECT_EQ(DataFile("PROGMEM.MCP"), "kept\r\n") << c.name;
  }
  // The same byte given twice with one value is no conflict.
  EXPECT_EQ(ImportHexLinear(Image(HexRecord(0, 0x800, Counting(16)) +
                                  HexRecord(0, 0x804, Counting(2, 4)) + EndRecord)),
            HexOk);
}

TEST_F(HexFiles, ImportSkipsOtherRecordTypesAndReadsLineEndsOfEveryKind) {
  // Types 2 (segment 0), 3 and 5 place nothing. Only the data record at 0x810 reaches a file,
  // after every CR LF has become LF.
  const QByteArray image = HexRecord(2, 0, QByteArray(2, 0)) + HexRecord(3, 0, Counting(4)) +
                           HexRecord(5, 0, Counting(4)) + HexRecord(0, 0x0810, Counting(16));
  QByteArray lfOnly = image + EndRecord;
  lfOnly.replace("\r\n", "\n");
  ASSERT_EQ(ImportHexLinear(Image(lfOnly)), HexOk);
  EXPECT_EQ(DataFile("PROGMEM.MCP"),
            "000810 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n");
}

// The last address record of either kind gives the base of the data after it, as other HEX
// readers take it: a segment of 0 after a linear address sets the base back to 0, and a
// linear address ends a segment. A record without data touches no line.
TEST_F(HexFiles, ImportPlacesDataByTheLastAddressRecordAndRecordsWithoutDataAddNoLine) {
  // A segment record with two zero bytes, so the base is 0.
  const QByteArray segmentZero = HexRecord(2, 0, QByteArray(2, 0));
  const struct {
    const char* name;
    QByteArray image;
    QByteArray progMem, config;
  } cases[] = {
      {"segment 0 after configuration",
       UpperRecord(0x30) + segmentZero + HexRecord(0, 0x0010, Counting(16)) + EndRecord,
       "000010 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n", ""},
      {"linear address after a segment",
       HexRecord(2, 0, QByteArray::fromHex("1000")) + UpperRecord(0x30) +
           HexRecord(0, 0x0000, Counting(2)) + EndRecord,
       "", "300000 00 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF \r\n"},
      {"no data under a segment", HexRecord(2, 0, QByteArray::fromHex("1000")) +
                                      HexRecord(0, 0x0805, QByteArray()) + EndRecord,
       "", ""},
      {"no data off a line boundary",
       HexRecord(0, 0x0805, QByteArray()) + HexRecord(0, 0x0900, Counting(1)) + EndRecord,
       "000900 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF \r\n", ""},
      {"no data on a line boundary", HexRecord(0, 0x0810, QByteArray()) + EndRecord, "", ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ImportHexLinear(Image(c.image)), HexOk) << c.name;
    EXPECT_EQ(DataFile("PROGMEM.MCP"), c.progMem) << c.name;
    EXPECT_EQ(DataFile("CONFIG.MCP"), c.config) << c.name;
  }
}

// The export starts with an upper address record even when it is 0. The line checksum is 0xF8
// because 10+08+00+00+16·FF = 0x1008, and 0x100 minus 0x08 is 0xF8.
TEST_F(HexFiles, ExportOfOneErasedLine) {
  EXPECT_EQ(ExportOfOneProgramLine("000800", "FF"),
            ":020000040000FA\r\n"
            ":10080000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8\r\n"
            ":00000001FF\r\n");
}

// The upper address the export starts from (0x7F) is one a data line can also carry; the
// first line must still say where it belongs, or the image puts it at 0x0000xxxx.
TEST_F(HexFiles, ExportLeadsTheFirstLineWithItsUpperAddressWhateverItIs) {
  EXPECT_EQ(ExportOfOneProgramLine("7F0010", "5A"),
            UpperRecord(0x7F) + HexRecord(0, 0x0010, QByteArray(16, 0x5A)) + EndRecord);
}

// The export writes memories in the fixed order program, user ID, configuration, EEPROM, and puts
// an upper address record wherever the upper part changes. Upper 1 is a second program section.
TEST_F(HexFiles, ExportAfterImportGivesTheSameRecordsGroupedByMemory) {
  const QByteArray prog = UpperRecord(0) + HexRecord(0, 0x0800, Counting(16)) +
                          HexRecord(0, 0x0810, Counting(16, 0x20));
  const QByteArray high = UpperRecord(1) + HexRecord(0, 0x0000, Counting(16, 0x80));
  const QByteArray user = UpperRecord(0x20) + HexRecord(0, 0x0000, Counting(16, 0x30));
  const QByteArray config = UpperRecord(0x30) + HexRecord(0, 0x0000, Counting(16, 0x0F));
  const QByteArray ee = UpperRecord(0xF0) + HexRecord(0, 0x03F0, Counting(16, 0xF0));
  // The image lists the memories in another order than the export does.
  ASSERT_EQ(ImportHexLinear(Image(ee + config + prog + high + user + EndRecord)), HexOk);
  const QString out = dir_.filePath("out.hex");
  ASSERT_TRUE(ExportHexLinear(out));
  EXPECT_EQ(ReadBytes(out), prog + high + user + config + ee + EndRecord);
  // Each upper address record is followed directly by a data record.
  ASSERT_TRUE(ReadBytes(out).contains(":020000040020DA\r\n:"));
  ASSERT_TRUE(ReadBytes(out).contains(":020000040030CA\r\n:"));
  ASSERT_TRUE(ReadBytes(out).contains(":0200000400F00A\r\n:"));
  // And the exported image imports to the same data files.
  const QByteArray before = DataFile("PROGMEM.MCP") + DataFile("EEDATA.MCP");
  ASSERT_EQ(ImportHexLinear(out), HexOk);
  EXPECT_EQ(DataFile("PROGMEM.MCP") + DataFile("EEDATA.MCP"), before);
}

// SetUp removed every data file, so only the end record is written and the export still succeeds.
TEST_F(HexFiles, ExportWithMissingDataFilesWritesOnlyTheEndRecord) {
  const QString out = dir_.filePath("empty.hex");
  ASSERT_TRUE(ExportHexLinear(out));
  EXPECT_EQ(ReadBytes(out), EndRecord);
}

TEST_F(HexFiles, ExportRefusesALineNotInTheDataFileFormatAndAnUnwritableTarget) {
  // Two bytes instead of sixteen do not match the data file format, and the refused export creates
  // no file.
  SetDataFile("PROGMEM.MCP", "000800 FF FF\r\n");
  const QString out = dir_.filePath("bad.hex");
  EXPECT_FALSE(ExportHexLinear(out));
  EXPECT_FALSE(QFile::exists(out));
  SetDataFile("PROGMEM.MCP", "");
  // The target folder does not exist, so the export returns false.
  EXPECT_FALSE(ExportHexLinear(dir_.filePath("no/such/folder/x.hex")));
}

}  // namespace
