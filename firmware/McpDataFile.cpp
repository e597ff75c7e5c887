/*
 * Places, writes and reads the memory data files. Folder and PathOf put names into the per-user
 * data folder, creating it when needed. FormatLine and ParseLine turn one 16-byte line into text
 * and back. SplitLines breaks file content into lines for the readers.
 */
#include "McpDataFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "HexDigits.h"

namespace McpDataFile {
QString Folder() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Dravix";
  QDir().mkpath(folder);
  return folder;
}

QString PathOf(const QString& name) {
  return QFileInfo(name).isAbsolute() ? name : Folder() + "/" + name;
}

QByteArray FormatLine(uint32_t address, const uint8_t* bytes, bool trailingBlank) {
  // The line starts as all blanks, so the separators and the optional trailing blank need no
  // writes. Byte i fills columns 7+3i and 8+3i: byte 0 takes 7 and 8, byte 15 takes 52 and 53,
  // which gives the 54 columns of LineLength.
  QByteArray line(LineLength + (trailingBlank ? 1 : 0), ' ');
  for (int i = 0; i < 6; ++i) line[5 - i] = HexDigits::Upper[(address >> (4 * i)) & 0xF];
  for (int i = 0; i < BytesPerLine; ++i) {
    line[7 + 3 * i] = HexDigits::Upper[bytes[i] >> 4];
    line[8 + 3 * i] = HexDigits::Upper[bytes[i] & 0xF];
  }
  return line;
}

bool ParseLine(const QByteArray& text, Line& out) {
  if (text.size() < LineLength) return false;
  const char* p = text.constData();
  uint32_t address = 0;
  for (int i = 0; i < 6; ++i) {
    const int v = HexDigits::Value(p[i]);
    if (v < 0) return false;
    address = address * 16 + static_cast<uint32_t>(v);
  }
  if (address % BytesPerLine != 0) return false;
  for (int i = 0; i < BytesPerLine; ++i) {
    if (p[6 + 3 * i] != ' ' || !HexDigits::Byte(p + 7 + 3 * i, out.Bytes[i])) return false;
  }
  out.Address = address;
  return true;
}

QList<QByteArray> SplitLines(const QByteArray& content) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype size = content.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char c = content[i];
    if (c != '\r' && c != '\n') continue;
    lines.append(content.mid(start, i - start));
    // CR LF counts as one line end, while a lone CR or LF each ends a line. For example,
    // "a\r\n\nb" gives "a", "" and "b".
    if (c == '\r' && i + 1 < size && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.append(content.mid(start));
  return lines;
}

}  // namespace McpDataFile
