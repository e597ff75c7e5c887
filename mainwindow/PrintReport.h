#pragma once
// The printed parameter report: a first-page title block with the program's version, the
// date and time and the file's notes, then one row per parameter in Courier New 10 point,
// with a page number and the column headings on every page.
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>

class ClassDravix;
class QLocale;
class QPrinter;

namespace Report {

// The leading part of TextStr to print on one line of at most WrapPosition characters:
// the whole text when it fits; else the text before the last space at or before
// WrapPosition; a first word longer than the line is cut at WrapPosition characters.
QString AddLineWrap(const QString& TextStr, int16_t WrapPosition);

// The notes as printed lines: each line of the notes wrapped with AddLineWrap, the space at a
// break dropped, every other character printed exactly once. Empty notes give one empty line.
QStringList WrapNotes(const QString& notes, int16_t wrapPosition);

// The locale's long time format without its time zone, as the report prints the time.
QString LongTimeFormat(const QLocale& locale);

// Whether a tag's row is printed under the print options.
bool RowIncluded(const ClassDravix& DX, int16_t tag, bool ModifiedOnly, bool HideLinked);
// The last column: "ICR", else "RO", else "".
QString RoIcrText(const ClassDravix& DX, int16_t tag);

// "Courier New" 10 point, taken as the metric-compatible Liberation Mono where the family
// itself is not installed.
QFont ReportFont();

// Prints one copy of the report on printer as one document. Returns false when the printer
// could not start the document.
bool Print(QPrinter& printer, const ClassDravix& DX, bool ModifiedOnly, bool HideLinked,
           const QString& softwareVersion);

}  // namespace Report
