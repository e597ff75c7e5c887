#pragma once
// Intel HEX images <-> memory data files (McpDataFile.h). Reads and writes data records (00),
// end-of-file records (01) and extended linear address records (04); an extended segment
// address record (02) sets the base back to 0, and data under a non-zero segment are refused;
// other record types are skipped. Image addresses: program memory below 0x200000, user ID at
// 0x200000, configuration at 0x300000, EEPROM at 0xF00000.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace HexFileAccess {

// Results of the validation (the import hands them on).
enum : int16_t {
  HexOk = 1,
  HexEmpty = -1,          // the file is empty
  HexNotPadded = -2,      // import: data bytes that cannot be placed (see ConvertHexLinear)
  HexChecksumError = -3,  // a record's checksum is wrong, or the record is cut short or not hex
  HexBadCharacter = -4,   // a line begins with another character than ':', blank or Tab
  HexNoEndRecord = -5,    // the file ends before an end-of-file record
  HexReadError = -6,      // opening or reading the file failed
  HexWriteError = -7,     // import: a data file could not be written
};

// Data-file names in the data folder; the firmware window sets them when it loads.
inline QString ProgMemFileName = QStringLiteral("PROGMEM.MCP");
inline QString EeDataFileName = QStringLiteral("EEDATA.MCP");
inline QString UserIdFileName = QStringLiteral("USERID.MCP");
inline QString ConfigFileName = QStringLiteral("CONFIG.MCP");
// Address layout of import and export: 1 = linear byte addresses (the only one built).
inline uint8_t HexLayout = 1;

int16_t ValidateHexFile(const QString& path);
int16_t ValidateHexText(const QByteArray& content);

// The data-file lines an image gives, each with the import's trailing blank.
struct DataLines {
  QList<QByteArray> ProgMem, EeData, UserId, Config;
};
// Validates and converts in memory. Bytes go to their own address whatever the records'
// alignment: records sharing a 16-byte line are merged into one line, lines stand in the
// order in which the image first touches them; a record without data touches none.
// HexNotPadded when a record would give one address two different values, runs out of its
// memory's address range, or stands under a non-zero extended segment address, or when an
// extended address record lacks its address.
int16_t ConvertHexLinear(const QByteArray& content, DataLines& out);

// Replaces the four data files with the image's contents; the validation's result, or
// HexNotPadded / HexWriteError; 1 when the files were written. On any failure the data
// files are left as they were.
int16_t ImportHexLinear(const QString& path);
// Writes the four data files as one image. False when a data line is not in the data-file
// format or the image cannot be written (nothing is written then); a missing data file
// counts as empty.
bool ExportHexLinear(const QString& path);

bool FileExists(const QString& name);

}  // namespace HexFileAccess
