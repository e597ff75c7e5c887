/*
 * Reads the tab-separated presets sources into memory, and turns any malformed line into a
 * SourceError naming file and line. DataLines drops comments and blanks while keeping line
 * numbers. The model reader checks the exact header, then converts each row's fourteen columns
 * through range-checked number helpers, requiring each tag to equal its row position, and finally
 * checks the count row against the row total. The units reader fills a table indexed by unit code
 * and entry, refusing a pair given twice.
 */
#include "presets/PresetsSource.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <limits>

namespace PresetsSource {
namespace {

const QStringList& ModelColumns() {
  // This order is both the required header text and the order in which ReadModelTable reads fields
  // by index.
  static const QStringList columns = {
      QStringLiteral("Tag"),      QStringLiteral("Name"),
      QStringLiteral("Group"),    QStringLiteral("Min"),
      QStringLiteral("Max"),      QStringLiteral("Preset"),
      QStringLiteral("Value"),    QStringLiteral("Units"),
      QStringLiteral("DecimalPlaces"), QStringLiteral("ReadOnly"),
      QStringLiteral("Signed"),   QStringLiteral("DestinationType"),
      QStringLiteral("SourceType"), QStringLiteral("IcrType")};
  return columns;
}

// The lines of a source file that carry data: comments (#) and blank lines dropped, each
// kept with its line number for messages.
struct Line {
  int Number;
  QString Text;
};

std::vector<Line> DataLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw SourceError(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  std::vector<Line> lines;
  int number = 0;
  while (!in.atEnd()) {
    QString text = in.readLine();
    ++number;
    // A trailing carriage return is removed so that the header line compares equal to the expected
    // text.
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
    // A line of only whitespace counts as blank; a comment needs # in the first column, so an
    // indented # line is kept as data.
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    lines.push_back({number, text});
  }
  return lines;
}

[[noreturn]] void Fail(const QString& path, int line, const QString& what) {
  throw SourceError(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what));
}

int64_t Integer(const QString& path, int line, const QString& column, const QString& text,
                int64_t lo, int64_t hi) {
  bool ok = false;
  // Blanks around a number are allowed; text beyond the 64-bit range fails the conversion and is
  // reported as not a whole number.
  const qlonglong n = text.trimmed().toLongLong(&ok);
  if (!ok) Fail(path, line, QStringLiteral("%1 \"%2\" is not a whole number").arg(column, text));
  // Both bounds are inclusive: Flag passes 0 and 1, so 2 fails here.
  if (n < lo || n > hi)
    Fail(path, line, QStringLiteral("%1 %2 is outside %3 to %4").arg(column).arg(n).arg(lo).arg(hi));
  return n;
}

int16_t Int16(const QString& path, int line, const QString& column, const QString& text) {
  // The type's own range is checked first, so the cast cannot wrap: a Tag of 40000 fails instead.
  return int16_t(Integer(path, line, column, text, std::numeric_limits<int16_t>::min(),
                         std::numeric_limits<int16_t>::max()));
}

int32_t Int32(const QString& path, int line, const QString& column, const QString& text) {
  return int32_t(Integer(path, line, column, text, std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max()));
}

bool Flag(const QString& path, int line, const QString& column, const QString& text) {
  return Integer(path, line, column, text, 0, 1) != 0;
}

}  // namespace

QString ModelHeader() { return ModelColumns().join(QLatin1Char('\t')); }

int CountTag(const QString& modelName) {
  // DX5210-TPX keeps its count row at tag 18, every other model at tag 12.
  return modelName == QLatin1String("DX5210-TPX") ? 18 : 12;
}

ModelTable ReadModelTable(const QString& path) {
  ModelTable table;
  // The file name without its last suffix, e.g. DX5210-TPX.tsv gives DX5210-TPX; it chooses the
  // count tag below.
  table.Name = QFileInfo(path).completeBaseName();
  const std::vector<Line> lines = DataLines(path);
  if (lines.empty()) Fail(path, 1, QStringLiteral("no header line"));
  if (lines.front().Text != ModelHeader())
    Fail(path, lines.front().Number,
         QStringLiteral("the header must be the columns %1").arg(ModelColumns().join(QStringLiteral(", "))));

  const int columns = int(ModelColumns().size());
  for (size_t i = 1; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // The whole line is not trimmed: a trailing tab adds an empty column and fails the count.
    const QStringList f = line.Text.split(QLatin1Char('\t'));
    if (f.size() != columns)
      Fail(path, line.Number, QStringLiteral("%1 columns, %2 expected").arg(f.size()).arg(columns));
    ParamRow row;
    const int n = line.Number;
    row.Tag = Int16(path, n, QStringLiteral("Tag"), f[0]);
    // Tags must run 0, 1, 2 and so on with no gap or repeat, so a tag is always its index in Rows.
    if (row.Tag != int(table.Rows.size()))
      Fail(path, n, QStringLiteral("tag %1 stands where tag %2 belongs; the row position is the tag")
                        .arg(row.Tag)
                        .arg(table.Rows.size()));
    row.Name = f[1];
    if (row.Name.trimmed().isEmpty() || row.Name != row.Name.trimmed())
      Fail(path, n, QStringLiteral("the name is empty or has blanks at either end"));
    // Blanks inside the name are allowed; the size is counted in QString UTF-16 units.
    if (row.Name.size() > NameSize)
      Fail(path, n, QStringLiteral("the name has %1 characters; a parameter file holds at most %2")
                        .arg(row.Name.size())
                        .arg(NameSize));
    row.Group = f[2];
    // Surrounding blanks are kept in the group; only an all-blank group fails.
    if (row.Group.trimmed().isEmpty()) Fail(path, n, QStringLiteral("the group is empty"));
    row.Min = Int32(path, n, QStringLiteral("Min"), f[3]);
    row.Max = Int32(path, n, QStringLiteral("Max"), f[4]);
    row.Preset = Int32(path, n, QStringLiteral("Preset"), f[5]);
    row.Value = Int32(path, n, QStringLiteral("Value"), f[6]);
    row.Units = Int16(path, n, QStringLiteral("Units"), f[7]);
    row.DecimalPlaces = Int16(path, n, QStringLiteral("DecimalPlaces"), f[8]);
    row.ReadOnly = Flag(path, n, QStringLiteral("ReadOnly"), f[9]);
    row.Signed = Flag(path, n, QStringLiteral("Signed"), f[10]);
    row.DestinationType = Flag(path, n, QStringLiteral("DestinationType"), f[11]);
    row.SourceType = Flag(path, n, QStringLiteral("SourceType"), f[12]);
    row.IcrType = Flag(path, n, QStringLiteral("IcrType"), f[13]);
    table.Rows.push_back(row);
  }

  // The load takes the count row's Value as the number of rows it reads.
  const int countTag = CountTag(table.Name);
  // At least countTag + 1 rows are needed: with tag 12, a table of 12 rows stops one short.
  if (int(table.Rows.size()) <= countTag)
    Fail(path, lines.back().Number,
         QStringLiteral("the table ends before its count row, tag %1").arg(countTag));
  const ParamRow& count = table.Rows[size_t(countTag)];
  const int32_t rows = int32_t(table.Rows.size());
  // A table of 20 rows needs 20 in each of Min, Max, Preset and Value of its count row.
  if (count.Value != rows || count.Preset != rows || count.Min != rows || count.Max != rows)
    Fail(path, lines[size_t(countTag) + 1].Number,
         QStringLiteral("the count row, tag %1, must hold %2 (the number of rows) in Min, Max, "
                        "Preset and Value")
             .arg(countTag)
             .arg(rows));
  return table;
}

std::vector<UnitRow> ReadUnits(const QString& path) {
  const std::vector<Line> lines = DataLines(path);
  if (lines.empty() || lines.front().Text != QLatin1String("Code\tEntry\tText"))
    Fail(path, lines.empty() ? 1 : lines.front().Number,
         QStringLiteral("the header must be the columns Code, Entry, Text"));
  std::vector<UnitRow> units;
  for (size_t i = 1; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const QStringList f = line.Text.split(QLatin1Char('\t'));
    if (f.size() != 3) Fail(path, line.Number, QStringLiteral("3 columns expected"));
    // Codes run 0 to 32767 and may come in any order or skip some; entries run 0 to UnitEntries -
    // 1.
    const int code = int(Integer(path, line.Number, QStringLiteral("Code"), f[0], 0,
                                 std::numeric_limits<int16_t>::max()));
    const int entry =
        int(Integer(path, line.Number, QStringLiteral("Entry"), f[1], 0, UnitEntries - 1));
    const QString& quoted = f[2];
    // Only the enclosing quotes are checked; quotes inside the text are kept as they stand.
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
      Fail(path, line.Number, QStringLiteral("the text must stand between double quotes"));
    // The table grows to the highest code seen: codes 0 and 5 give six rows, with rows 1 to 4 left
    // wholly empty.
    if (size_t(code) >= units.size()) units.resize(size_t(code) + 1);
    std::optional<QString>& cell = units[size_t(code)][size_t(entry)];
    if (cell) Fail(path, line.Number, QStringLiteral("unit %1 entry %2 is given twice").arg(code).arg(entry));
    // Drops just the enclosing quotes: "kg" between quotes gives kg, and two quotes alone give an
    // empty text.
    cell = quoted.mid(1, quoted.size() - 2);
  }
  // A header with no rows after it fails, reported at the header's line.
  if (units.empty()) Fail(path, lines.front().Number, QStringLiteral("no unit text"));
  return units;
}

}  // namespace PresetsSource
