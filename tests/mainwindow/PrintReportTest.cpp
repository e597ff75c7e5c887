// The printed parameter report, printed to PDF on Qt's printer and read back with pdftotext:
// the title block, the notes and their 77-character wrap, the row filters, the last column,
// the page breaks, and File > Print with its options and copies.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "mainwindow/FormPrintOptions.h"
#include "mainwindow/PrintReport.h"
#include "model/ClassDravix.h"

#include <algorithm>

namespace {

QString PdfText(const QString& pdf) {
  QProcess process;
  process.start("pdftotext", {"-layout", pdf, "-"});
  if (!process.waitForFinished(30000)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QPrinter* PdfPrinter(const QString& path) {
  auto* printer = new QPrinter(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setPageSize(QPageSize(QPageSize::Letter));
  printer->setOutputFileName(path);
  return printer;
}

// Tags printed as rows: lines that start at the left margin with a tag number and its name
// (a long name that runs into the next column may be laid out on a line of its own).
std::vector<int> RowTags(const QString& text) {
  std::vector<int> tags;
  static const QRegularExpression row(QStringLiteral("^\\s{0,2}(\\d+)\\s{2,}\\S"));
  for (const QString& line : text.split('\n')) {
    const auto match = row.match(line);
    if (match.hasMatch()) tags.push_back(match.captured(1).toInt());
  }
  return tags;
}

struct WrapCase {
  int length;       // length of the notes
  std::vector<int> spaces;  // 1-based positions of spaces
  std::vector<int> lineLengths;
};

QString Notes(const WrapCase& c) {
  QString text;
  for (int i = 0; i < c.length; ++i) text += QChar('a' + i % 26);
  for (int p : c.spaces) text[p - 1] = ' ';
  return text;
}

TEST(ReportWrap, LinesOfNotes) {
  const std::vector<WrapCase> cases{
      {0, {}, {0}},
      {77, {10}, {77}},                  // exactly 77 characters: one line
      {78, {10, 50, 77}, {76, 1}},       // break at the last space at or before 77
      {78, {10, 78}, {9, 68}},           // the space after 77 is no break
      {78, {78}, {77}},                  // a first word of 77 and a trailing space
      {120, {20, 40}, {39, 77, 3}},      // a rest longer than 77 without a space is cut
      {200, {}, {77, 77, 46}},           // no space at all: cut every 77 characters
      {90, {80}, {77, 13}},              // the first space lies after 77
  };
  for (const WrapCase& c : cases) {
    const QString notes = Notes(c);
    const QStringList lines = Report::WrapNotes(notes, 77);
    std::vector<int> lengths;
    for (const QString& line : lines) lengths.push_back(static_cast<int>(line.size()));
    EXPECT_EQ(lengths, c.lineLengths) << "length " << c.length;
    // Every character but the spaces broken at is printed, once and in order.
    QString rejoined = lines.join(QString());
    QString expected = notes;
    EXPECT_EQ(rejoined.remove(' '), expected.remove(' ')) << "length " << c.length;
    for (const QString& line : lines) EXPECT_LE(line.size(), 77);
  }
}

TEST(ReportWrap, LineEndsOfTheNotesStartNewLines) {
  const QString long80 = QString(70, 'a') + " " + QString(9, 'b');
  EXPECT_EQ(Report::WrapNotes("first\nsecond\r\n\r\nthird\rfourth", 77),
            QStringList({"first", "second", "", "third", "fourth"}));
  // Each line of the notes wraps on its own.
  EXPECT_EQ(Report::WrapNotes("short\n" + long80, 77),
            QStringList({"short", QString(70, 'a'), QString(9, 'b')}));
}

TEST(ReportWrap, AddLineWrapKeepsTheOriginalBreaks) {
  EXPECT_EQ(Report::AddLineWrap("short text", 77), "short text");
  const QString words = QString("word ").repeated(20);  // spaces at 5, 10, ... 100
  EXPECT_EQ(Report::AddLineWrap(words, 77), words.left(74));
  EXPECT_EQ(Report::AddLineWrap(" " + QString(90, 'x'), 77), "");
}

// The locale's long time format less its time zone, and what a rest of it would leave.
TEST(ReportTime, LongTimeFormatWithoutTheTimeZone) {
  const struct {
    const char* locale;
    const char* text;  // 11:40:16 in the morning
  } cases[] = {
      {"C", "11:40:16"},          {"en_US", "11:40:16 AM"},   {"de_DE", "11:40:16"},
      {"zh_CN", "11:40:16"},      {"fi_FI", "11.40.16"},      {"bg_BG", "11:40:16 ч."},
      {"ja_JP", "11時40分16秒"},  {"fa_IR", "۱۱:۴۰:۱۶"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const QLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(locale.toString(QTime(11, 40, 16), Report::LongTimeFormat(locale)).toStdString(),
              std::string(c.text));
  }
}

class ReportTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dx = std::make_unique<ClassDravix>(TestPaths::PresetsFile());
    ASSERT_EQ(dx->InitParamsFromPresetsFile(2), 0);
  }
  QString PrintToText(bool modifiedOnly, bool hideLinked) {
    std::unique_ptr<QPrinter> printer(PdfPrinter(PdfPath()));
    EXPECT_TRUE(Report::Print(*printer, *dx, modifiedOnly, hideLinked, "1.0.0"));
    return PdfText(PdfPath());
  }
  int16_t FirstTag(const std::function<bool(int16_t)>& wanted) const {
    for (int16_t tag = 0; tag < dx->ParamCount(); ++tag)
      if (wanted(tag)) return tag;
    return -1;
  }
  std::unique_ptr<ClassDravix> dx;
};

TEST_F(ReportTest, AllParametersOnNumberedPagesWithTitleBlock) {
  dx->SetFileNotes("Commissioned at plant 3 by the night shift.");
  const QDateTime before = QDateTime::currentDateTime();
  const QString text = PrintToText(false, false);
  const QDateTime after = QDateTime::currentDateTime();
  ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
  EXPECT_TRUE(text.contains("Dravix Parameters"));
  EXPECT_TRUE(text.contains("Pellucor SW Version: 1.0.0"));
  // The version line is followed by the date and the time as the locale writes them, the
  // time without a time zone.
  const QStringList lines = text.split('\n');
  const auto version = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
    return line.trimmed() == "Pellucor SW Version: 1.0.0";
  });
  ASSERT_TRUE(version != lines.end() && lines.end() - version > 2);
  const QString date = (version + 1)->trimmed(), time = (version + 2)->trimmed();
  QStringList dates, times;
  for (QDateTime t = before.addSecs(-1); t <= after.addSecs(1); t = t.addSecs(1)) {
    dates << QLocale::system().toString(t.date(), QLocale::ShortFormat);
    times << QLocale::system().toString(t.time(), Report::LongTimeFormat(QLocale::system()));
  }
  EXPECT_TRUE(dates.contains(date)) << date.toStdString();
  EXPECT_TRUE(times.contains(time)) << time.toStdString();
  EXPECT_FALSE(time.contains(QDateTime::currentDateTime().timeZoneAbbreviation())) << time.toStdString();
  EXPECT_TRUE(text.contains("Notes:"));
  EXPECT_TRUE(text.contains("Commissioned at plant 3 by the night shift."));

  std::vector<int> expected(static_cast<size_t>(dx->ParamCount()));
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(RowTags(text), expected);

  // Every page carries its number and the column headings.
  const int pages = static_cast<int>(text.count(QChar('\f')));
  ASSERT_GE(pages, 2) << "a full model-2 table takes more than one page";
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(text.contains(QRegularExpression(QString("Page %1\\s*\\n").arg(page)))) << page;
  static const QRegularExpression headings("Tag\\s+Parameter Name\\s+Value\\s+Preset\\s+RO/ICR");
  EXPECT_EQ(static_cast<int>(text.count(headings)), pages);
  EXPECT_FALSE(text.contains(QString("Page %1").arg(pages + 1)));
}

TEST_F(ReportTest, LastColumnAndValuesAsDisplayed) {
  const int16_t icr = FirstTag([&](int16_t t) { return dx->ParamIcrType(t); });
  const int16_t ro = FirstTag([&](int16_t t) { return dx->ParamReadOnly(t) && !dx->ParamIcrType(t); });
  const QString text = PrintToText(false, false);
  for (const QString& line : text.split('\n')) {
    const auto tags = RowTags(line);
    if (tags.empty()) continue;
    const int16_t tag = static_cast<int16_t>(tags[0]);
    if (tag == icr) {
      EXPECT_TRUE(line.trimmed().endsWith("ICR")) << line.toStdString();
    }
    if (tag == ro) {
      EXPECT_TRUE(line.trimmed().endsWith("RO")) << line.toStdString();
    }
    if (tag == 0) break;
  }
  if (icr >= 0) {
    const QString value = dx->FormatRaw(dx->ParamValue(icr), icr);
    EXPECT_TRUE(text.contains(value));
  }
}

TEST_F(ReportTest, ModifiedOnlyAndHideLinkedFilterRows) {
  // Change one writable unlinked parameter and one linked one.
  const int16_t plain = FirstTag([&](int16_t t) {
    return t > 20 && !dx->ParamReadOnly(t) && dx->LinkSource(t) == 0 && dx->ParamMax(t) > dx->ParamPreset(t);
  });
  const int16_t linked = FirstTag([&](int16_t t) {
    return !dx->ParamReadOnly(t) && dx->LinkSource(t) != 0 && dx->ParamMax(t) > dx->ParamPreset(t);
  });
  const int16_t readOnly = FirstTag([&](int16_t t) { return t > 20 && dx->ParamReadOnly(t); });
  ASSERT_GE(plain, 0);
  dx->SetParamValue(plain, dx->ParamPreset(plain) + 1);
  if (linked >= 0) dx->SetParamValue(linked, dx->ParamPreset(linked) + 1);
  if (readOnly >= 0) dx->ParamUpdate(readOnly, dx->ParamPreset(readOnly) + 1);

  for (int16_t t = 0; t < dx->ParamCount(); ++t)
    EXPECT_EQ(Report::RowIncluded(*dx, t, true, false),
              dx->ParamValue(t) != dx->ParamPreset(t) && !dx->ParamReadOnly(t)) << t;

  std::vector<int> modified;
  for (int16_t t = 0; t < dx->ParamCount(); ++t)
    if (Report::RowIncluded(*dx, t, true, false)) modified.push_back(t);
  EXPECT_EQ(RowTags(PrintToText(true, false)), modified);
  EXPECT_NE(std::find(modified.begin(), modified.end(), plain), modified.end());

  const std::vector<int> hidden = RowTags(PrintToText(true, true));
  EXPECT_NE(std::find(hidden.begin(), hidden.end(), plain), hidden.end());
  if (linked >= 0) {
    EXPECT_EQ(std::find(hidden.begin(), hidden.end(), linked), hidden.end());
  }

  // All parameters with linked ones hidden still lists every unlinked tag.
  const std::vector<int> allUnlinked = RowTags(PrintToText(false, true));
  for (int16_t t = 0; t < dx->ParamCount(); ++t)
    EXPECT_EQ(std::find(allUnlinked.begin(), allUnlinked.end(), t) != allUnlinked.end(),
              dx->LinkSource(t) == 0) << t;
}

TEST_F(ReportTest, LongNotesWrapAt77WithoutLosingCharacters) {
  const QString word(100, 'W');
  dx->SetFileNotes(word + " tail");
  const QString text = PrintToText(false, false);
  EXPECT_TRUE(text.contains(QString(77, 'W') + "\n") || text.contains(QString(77, 'W') + " "));
  EXPECT_TRUE(text.contains(QRegularExpression("\\n\\s*" + QString(23, 'W') + " tail\\s*\\n")))
      << text.left(1500).toStdString();
}

TEST_F(ReportTest, NotesOnSeveralLinesPrintOnSeveralLines) {
  dx->SetFileNotes("Commissioned by site crew\nPump 2 replaced");
  const QString text = PrintToText(false, false);
  EXPECT_TRUE(text.contains(QRegularExpression("\\n\\s*Commissioned by site crew\\s*\\n\\s*Pump 2 "
                                               "replaced\\s*\\n")))
      << text.left(1500).toStdString();
}

TEST_F(MainWindowTest, PrintCommandPrintsEachCopyAsItsOwnDocument) {
  Start();
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(1), 0);
  printerCopies = 2;
  OnNextModal([](QDialog* dialog) {
    auto* options = qobject_cast<FormPrintOptions*>(dialog);
    ASSERT_NE(options, nullptr);
    options->OptionPrint[0]->click();
    options->CommandOK->click();
  });
  window->mnuFilePrint_Click();
  EXPECT_EQ(printerDialogs, 1);
  const QString second = Path("report-2.pdf");
  ASSERT_TRUE(QFile::exists(PdfPath()));
  ASSERT_TRUE(QFile::exists(second));
  for (const QString& pdf : {PdfPath(), second}) {
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Page 1"));
    EXPECT_EQ(RowTags(text).size(), static_cast<size_t>(window->DX.ParamCount()));
  }
}

TEST_F(MainWindowTest, PrintCancelledInTheOptionsTouchesNoPrinter) {
  Start();
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(1), 0);
  printerCopies = 1;
  OnNextModal([](QDialog* dialog) { dialog->reject(); });
  window->mnuFilePrint_Click();
  EXPECT_EQ(printerDialogs, 0);
  EXPECT_FALSE(QFile::exists(PdfPath()));

  // Cancel in the printer dialog ends quietly too.
  printerCopies = 0;
  OnNextModal([](QDialog* dialog) { qobject_cast<FormPrintOptions*>(dialog)->CommandOK->click(); });
  window->mnuFilePrint_Click();
  EXPECT_EQ(printerDialogs, 1);
  EXPECT_FALSE(QFile::exists(PdfPath()));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
