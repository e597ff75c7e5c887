#pragma once
// Memory data files (*.MCP): one text line per 16 consecutive device bytes,
//   AAAAAA BB BB ... BB      (six upper-case hex digits, then 16 times a blank and a byte)
// with CR LF line ends. Lines written by the import carry one trailing blank, lines written
// by the device read do not; readers ignore whatever follows the sixteenth byte.
// The files live in the per-user data folder ($XDG_DATA_HOME/Dravix).
#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace McpDataFile {

constexpr int BytesPerLine = 16;
constexpr int LineLength = 54;  // without the import's trailing blank

struct Line {
  uint32_t Address = 0;
  std::array<uint8_t, BytesPerLine> Bytes{};
};

// The folder of the data files, created when missing.
QString Folder();
// A data file's full name: absolute names stay as they are, others go into Folder().
QString PathOf(const QString& name);

// One line without its line end.
QByteArray FormatLine(uint32_t address, const uint8_t* bytes, bool trailingBlank);
// True when text is a line of this format (address a multiple of 16).
bool ParseLine(const QByteArray& text, Line& out);
// The lines of a text file; CR LF, LF or CR end a line, a final line end adds no line.
QList<QByteArray> SplitLines(const QByteArray& content);

}  // namespace McpDataFile
