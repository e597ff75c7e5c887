// HEX validation and the import's conversion on arbitrary file contents: every input must
// give one of the defined codes, and a valid image must give well-formed data-file lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "firmware/HexFileAccess.h"
#include "firmware/McpDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
  const int16_t valid = HexFileAccess::ValidateHexText(content);
  if (valid != 1 && (valid < -5 || valid > -1)) std::abort();
  HexFileAccess::DataLines lines;
  const int16_t converted = HexFileAccess::ConvertHexLinear(content, lines);
  if (valid != 1 && converted != valid) std::abort();
  if (valid == 1 && converted != 1 && converted != HexFileAccess::HexNotPadded) std::abort();
  if (converted == 1) {
    for (const QList<QByteArray>* file : {&lines.ProgMem, &lines.EeData, &lines.UserId, &lines.Config}) {
      for (const QByteArray& text : *file) {
        McpDataFile::Line line;
        if (text.size() != 55 || !McpDataFile::ParseLine(text, line)) std::abort();
      }
    }
  }
  return 0;
}
