#pragma once
// Small helpers of the firmware tests: real files in a temporary folder and in the data
// folder, read back as the bytes they hold.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include "firmware/HexFileAccess.h"
#include "firmware/McpDataFile.h"

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

inline QByteArray DataFile(const QString& name) { return ReadBytes(McpDataFile::PathOf(name)); }

inline void SetDataFile(const QString& name, const QByteArray& bytes) {
  WriteBytes(McpDataFile::PathOf(name), bytes);
}

// One Intel HEX record with its checksum, CR LF ended.
inline QByteArray HexRecord(uint8_t type, uint16_t address, const QByteArray& data) {
  QByteArray bytes;
  bytes.append(char(data.size()));
  bytes.append(char(address >> 8));
  bytes.append(char(address & 0xFF));
  bytes.append(char(type));
  bytes.append(data);
  uint8_t sum = 0;
  for (char c : bytes) sum = uint8_t(sum + uint8_t(c));
  bytes.append(char(uint8_t(0x100 - sum)));
  return ":" + bytes.toHex().toUpper() + "\r\n";
}

inline QByteArray UpperRecord(uint16_t upper) {
  return HexRecord(4, 0, QByteArray::fromHex(QByteArray::number(upper, 16).rightJustified(4, '0')));
}

inline const QByteArray EndRecord = ":00000001FF\r\n";

// n bytes counting up from first.
inline QByteArray Counting(int n, int first = 0) {
  QByteArray out;
  for (int i = 0; i < n; ++i) out.append(char((first + i) & 0xFF));
  return out;
}

// The lines of a data file by address (lines not in the format are left out).
inline std::map<uint32_t, McpDataFile::Line> ParsedLines(const QString& name) {
  std::map<uint32_t, McpDataFile::Line> out;
  for (const QByteArray& text : McpDataFile::SplitLines(DataFile(name))) {
    McpDataFile::Line line;
    if (McpDataFile::ParseLine(text, line)) out[line.Address] = line;
  }
  return out;
}
