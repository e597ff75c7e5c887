// The memory data file reader on arbitrary file contents: the lines it splits the text into,
// and every line it takes as a data line, checked against the line format worked out here on
// its own. It aborts when a line keeps a line end or text is lost or invented between the
// lines, when a line is taken or refused against the format, when a taken line gives another
// address or other bytes than its text holds, or when writing it out again does not give
// the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "firmware/McpDataFile.h"

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The line format: six hex digits of an address that is a multiple of 16, then sixteen
// times a blank and two hex digits; whatever follows is not read.
bool InFormat(const QByteArray& text, McpDataFile::Line& out) {
  if (text.size() < 54) return false;
  uint32_t address = 0;
  for (int i = 0; i < 6; ++i) {
    if (Digit(text[i]) < 0) return false;
    address = address * 16 + uint32_t(Digit(text[i]));
  }
  if (address % 16 != 0) return false;
  for (int i = 0; i < 16; ++i) {
    const int hi = Digit(text[7 + 3 * i]), lo = Digit(text[8 + 3 * i]);
    if (text[6 + 3 * i] != ' ' || hi < 0 || lo < 0) return false;
    out.Bytes[size_t(i)] = uint8_t(hi * 16 + lo);
  }
  out.Address = address;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
  const QList<QByteArray> lines = McpDataFile::SplitLines(content);

  // The lines are the text between line ends (CR LF, LF or CR); a final line end adds none.
  QByteArray text;
  qsizetype ends = 0;
  for (qsizetype i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' || content[i] == '\n') {
      ++ends;
      if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    } else {
      text.append(content[i]);
    }
  }
  const bool unended = !content.isEmpty() && !content.endsWith('\r') && !content.endsWith('\n');
  if (lines.size() != ends + (unended ? 1 : 0)) std::abort();
  QByteArray joined;
  for (const QByteArray& line : lines) {
    if (line.contains('\r') || line.contains('\n')) std::abort();
    joined += line;
  }
  if (joined != text) std::abort();

  for (const QByteArray& line : lines) {
    McpDataFile::Line parsed, expected;
    const bool taken = McpDataFile::ParseLine(line, parsed);
    if (taken != InFormat(line, expected)) std::abort();
    if (!taken) continue;
    if (parsed.Address != expected.Address || parsed.Bytes != expected.Bytes) std::abort();
    for (bool trailingBlank : {false, true}) {
      const QByteArray again = McpDataFile::FormatLine(parsed.Address, parsed.Bytes.data(),
                                                       trailingBlank);
      McpDataFile::Line reread;
      if (again.size() != 54 + (trailingBlank ? 1 : 0) || again.toUpper() != again ||
          !McpDataFile::ParseLine(again, reread) || reread.Address != parsed.Address ||
          reread.Bytes != parsed.Bytes ||
          again.left(54) != line.left(54).toUpper())
        std::abort();
    }
  }
  return 0;
}
