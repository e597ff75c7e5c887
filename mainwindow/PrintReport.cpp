#include "mainwindow/PrintReport.h"

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTime>

#include "model/ClassDravix.h"
#include "platform/LayoutFonts.h"

namespace Report {

QString AddLineWrap(const QString& TextStr, int16_t WrapPosition) {
  if (TextStr.size() <= WrapPosition) return TextStr;
  qsizetype lastSpace = -1;  // 0-based index of the last space at or before WrapPosition
  for (qsizetype i = TextStr.indexOf(' '); i >= 0 && i < WrapPosition;
       i = TextStr.indexOf(' ', i + 1))
    lastSpace = i;
  // A first word longer than the line has no space to break at: cut it at the line's end.
  if (lastSpace < 0) return TextStr.left(WrapPosition);
  return TextStr.left(lastSpace);
}

namespace {

// One line of the notes as printed lines of at most wrapPosition characters.
void WrapLine(const QString& text, int16_t wrapPosition, QStringList& lines) {
  QString rest = text;
  for (;;) {
    const QString line = AddLineWrap(rest, wrapPosition);
    lines.append(line);
    if (line == rest) return;
    // The space the line was broken at is not printed; a cut word goes on with its next
    // character.
    const qsizetype next = line.size();
    rest = rest.mid(next < rest.size() && rest[next] == ' ' ? next + 1 : next);
    if (rest.isEmpty()) return;  // only a break space was left
  }
}

}  // namespace

QStringList WrapNotes(const QString& notes, int16_t wrapPosition) {
  // The notes box is multi-line: a line end typed there starts a new printed line, as it
  // would on the page, instead of gluing the two lines together.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList lines;
  for (const QString& text : notes.split(lineEnd)) WrapLine(text, wrapPosition, lines);
  return lines;
}

QString LongTimeFormat(const QLocale& locale) {
  // The long format ends (or starts) with the time zone ("t"); the report's time has none.
  // Quoted text is kept as it stands; brackets that held only the zone go with it, and so
  // do the blanks that stood beside it.
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    if (!quoted && c == QLatin1Char(')') && kept.endsWith(QLatin1Char('('))) {
      kept.chop(1);
      continue;
    }
    if (!quoted && c.isSpace() && (kept.isEmpty() || kept.back().isSpace())) continue;
    kept += c;
  }
  while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
  return kept;
}

bool RowIncluded(const ClassDravix& DX, int16_t tag, bool ModifiedOnly, bool HideLinked) {
  if (ModifiedOnly && DX.ParamValue(tag) == DX.ParamPreset(tag)) return false;
  if (ModifiedOnly && DX.ParamReadOnly(tag)) return false;
  if (HideLinked && DX.LinkSource(tag) != 0) return false;
  return true;
}

QString RoIcrText(const ClassDravix& DX, int16_t tag) {
  if (DX.ParamIcrType(tag)) return QStringLiteral("ICR");
  if (DX.ParamReadOnly(tag)) return QStringLiteral("RO");
  return QString();
}

QFont ReportFont() {
  QFont font = LayoutFonts::Named(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

namespace {

// The printer as the report sees it: positions in inches from the top left corner of the
// printable area, a current position that printing a text moves along, and a line end that
// goes to the start of the next line.
class Canvas {
 public:
  Canvas(QPrinter& printer, QPainter& painter)
      : printer_(printer), painter_(painter), dpiX_(printer.logicalDpiX()),
        dpiY_(printer.logicalDpiY()) {}

  double CurrentX = 0;
  double CurrentY = 0;

  void SetFont(const QFont& font) { painter_.setFont(font); }
  QFont Font() const { return painter_.font(); }

  double TextWidth(const QString& text) const {
    return QFontMetricsF(painter_.font(), &printer_).horizontalAdvance(text) / dpiX_;
  }

  void Print(const QString& text, bool lineEnd) {
    const QFontMetricsF metrics(painter_.font(), &printer_);
    if (!text.isEmpty())
      painter_.drawText(QPointF(CurrentX * dpiX_, CurrentY * dpiY_ + metrics.ascent()), text);
    if (lineEnd) {
      CurrentX = 0;
      CurrentY += metrics.height() / dpiY_;
    } else {
      CurrentX += metrics.horizontalAdvance(text) / dpiX_;
    }
  }

  void Line(double x1, double y1, double x2, double y2) {
    painter_.setPen(QPen(Qt::black, 0));
    painter_.drawLine(QPointF(x1 * dpiX_, y1 * dpiY_), QPointF(x2 * dpiX_, y2 * dpiY_));
  }

  void NewPage() {
    printer_.newPage();
    CurrentX = 0;
    CurrentY = 0;
  }

 private:
  QPrinter& printer_;
  QPainter& painter_;
  double dpiX_;
  double dpiY_;
};

}  // namespace

bool Print(QPrinter& printer, const ClassDravix& DX, bool ModifiedOnly, bool HideLinked,
           const QString& softwareVersion) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  Canvas canvas(printer, painter);

  const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
  const float LeftMargin = static_cast<float>((8.5 - printable.width()) / 2 + 0.01);
  const float TopMargin = static_cast<float>((11 - printable.height()) / 2 + 0.01);
  const double rightEdge = 8.5 - LeftMargin - 0.5;
  const double pageFull = 11 - TopMargin - 1;
  int16_t pageNumber = 0;

  QFont font = ReportFont();
  painter.setPen(Qt::black);
  canvas.SetFont(font);

  auto pageHeader = [&] {
    ++pageNumber;
    const QString text = QStringLiteral("Page ") + QString::number(pageNumber);
    canvas.CurrentX = rightEdge - canvas.TextWidth(text);
    canvas.Print(text, true);
  };
  auto printColumnHeadings = [&](double X) {
    QFont underlined = canvas.Font();
    underlined.setUnderline(true);
    canvas.SetFont(underlined);
    canvas.CurrentX = X;
    canvas.Print(QStringLiteral("Tag"), false);
    canvas.CurrentX = X + 0.5;
    canvas.Print(QStringLiteral("Parameter Name"), false);
    canvas.CurrentX = X + 4;
    canvas.Print(QStringLiteral("Value"), false);
    canvas.CurrentX = X + 5;
    canvas.Print(QStringLiteral("Preset"), false);
    canvas.CurrentX = X + 6;
    canvas.Print(QStringLiteral("RO/ICR"), true);
    underlined.setUnderline(false);
    canvas.SetFont(underlined);
  };

  canvas.CurrentY = TopMargin;
  pageHeader();

  QFont title = font;
  title.setPointSizeF(12);
  title.setBold(true);
  canvas.SetFont(title);
  canvas.CurrentX = LeftMargin;
  canvas.CurrentY = TopMargin;
  canvas.Print(QStringLiteral("Dravix Parameters"), true);
  canvas.CurrentX = LeftMargin;
  canvas.Print(QStringLiteral("Pellucor SW Version: ") + softwareVersion, true);
  canvas.CurrentX = LeftMargin;
  canvas.Print(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat), true);
  canvas.CurrentX = LeftMargin;
  canvas.Print(QLocale::system().toString(QTime::currentTime(), LongTimeFormat(QLocale::system())),
               true);

  QFont notesHeading = font;
  notesHeading.setUnderline(true);
  canvas.SetFont(notesHeading);
  canvas.CurrentX = LeftMargin;
  canvas.Print(QStringLiteral("Notes:"), true);
  canvas.SetFont(font);
  for (const QString& line : WrapNotes(DX.FileNotes(), 77)) {
    canvas.CurrentX = LeftMargin;
    canvas.Print(line, true);
  }

  canvas.Line(LeftMargin, canvas.CurrentY, rightEdge, canvas.CurrentY);
  printColumnHeadings(LeftMargin);

  const int16_t count = DX.ParamCount();
  for (int16_t tag = 0; tag < count; ++tag) {
    if (!RowIncluded(DX, tag, ModifiedOnly, HideLinked)) continue;
    canvas.CurrentX = LeftMargin;
    canvas.Print(QString::number(tag), false);
    canvas.CurrentX = LeftMargin + 0.5;
    canvas.Print(DX.ParamName(tag), false);
    canvas.CurrentX = LeftMargin + 4;
    canvas.Print(DX.FormatRaw(DX.ParamValue(tag), tag), false);
    canvas.CurrentX = LeftMargin + 5;
    canvas.Print(DX.FormatRaw(DX.ParamPreset(tag), tag), false);
    canvas.CurrentX = LeftMargin + 6;
    canvas.Print(RoIcrText(DX, tag), true);
    if (canvas.CurrentY > pageFull) {
      canvas.NewPage();
      canvas.CurrentY = TopMargin;
      pageHeader();
      printColumnHeadings(LeftMargin);
    }
  }
  return painter.end();
}

}  // namespace Report
