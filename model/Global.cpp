#include "model/Global.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <limits>

#include "model/ClassDravix.h"

namespace Global {

namespace {

MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

QWidget* MainWindow() {
  const auto tops = QApplication::topLevelWidgets();
  for (QWidget* w : tops)
    if (qobject_cast<QMainWindow*>(w))
      return w;
  return nullptr;
}

// The answer when there is no screen to ask on: the choice that changes nothing.
int32_t AnswerWithoutDialog(int32_t buttons) {
  switch (buttons & 0x0F) {
    case 1:  // OK, Cancel
    case 3:  // Yes, No, Cancel
      return IdCancel;
    case 4: return IdNo;
    default: return IdOk;
  }
}

int32_t Render(const MessageRecord& m) {
  if (Handler()) return Handler()(m);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s\n", qPrintable(m.Prompt));
    return AnswerWithoutDialog(m.Buttons);
  }
  QMessageBox box(MainWindow());
  box.setText(m.Prompt);
  // Without a title the platform's own caption is the application's name, which here is
  // the name the settings are stored under: the program's title stands in for it.
  box.setWindowTitle(m.Title.isNull() ? AppTitle() : m.Title);
  switch (m.Buttons & 0xF0) {
    case 16: box.setIcon(QMessageBox::Critical); break;
    case 32: box.setIcon(QMessageBox::Question); break;
    case 48: box.setIcon(QMessageBox::Warning); break;
    case 64: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  switch (m.Buttons & 0x0F) {
    case 1:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case 3:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case 4:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IdOk;
    case QMessageBox::Yes: return IdYes;
    case QMessageBox::No: return IdNo;
    case QMessageBox::Cancel: return IdCancel;
    default: return AnswerWithoutDialog(m.Buttons);
  }
}

// A plain decimal number: sign, digits, one optional point.
const QRegularExpression& PlainDecimal() {
  static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  return re;
}

// A finite number in any form the C locale reads ("." as the decimal point, exponents).
std::optional<double> ReadNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Rounds a plain decimal text to `places` digits after the point, halves away from zero,
// working on the digits themselves so that no binary fraction creeps in.
QString RoundDecimalDigits(const QString& sign, QString whole, QString frac, int places) {
  bool carry = false;
  if (frac.size() > places) {
    carry = frac.at(places) >= QLatin1Char('5');
    frac.truncate(places);
  }
  while (frac.size() < places) frac += QLatin1Char('0');
  QString digits = whole + frac;
  if (digits.isEmpty()) digits = QStringLiteral("0");
  if (carry) {
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
      } else {
        digits[i] = QChar(digits[i].unicode() + 1);
        break;
      }
    }
    if (i < 0) digits.prepend(QLatin1Char('1'));
  }
  QString intPart = digits.left(digits.size() - places);
  const QString fracPart = digits.right(places);
  while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
  QString result = intPart;
  if (places > 0) result += QLatin1Char('.') + fracPart;
  const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
  if (sign == QLatin1String("-") && !zero) result.prepend(QLatin1Char('-'));
  return result;
}

int32_t Saturate(long double v) {
  if (v >= (long double)std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v <= (long double)std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

}  // namespace

QString AppTitle() { return QStringLiteral("Dravix"); }

std::optional<double> ReadTypedNumber(const QString& Text) {
  const auto m = PlainDecimal().match(Text.trimmed());
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
  return ReadNumber(Text);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  MessageHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

int32_t ShowMessage(const QString& Prompt, int32_t Buttons, const QString& Title) {
  return Render(MessageRecord{Prompt, Buttons, Title, false});
}

int32_t ShowPlainMessage(const QString& Prompt, int32_t Buttons, const QString& Title) {
  return Render(MessageRecord{Prompt, Buttons, Title, true});
}

int16_t FindFormIndex(const QString& Name) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  // The loaded windows: the main window first, then its document windows in the order they
  // were created, then every other window.
  QWidget* main = MainWindow();
  QList<QWidget*> forms;
  if (main) {
    for (QMdiArea* area : main->findChildren<QMdiArea*>())
      for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        forms << (sub->widget() ? sub->widget() : sub);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == main || qobject_cast<QMdiSubWindow*>(w)) continue;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Window || type == Qt::Dialog) forms << w;
  }
  int16_t found = 0;
  for (int i = 0; i < forms.size(); ++i)
    if (forms[i]->objectName() == Name) found = int16_t(i + 1);
  return found;
}

int32_t WordToUnsigned(int16_t Word) { return Word < 0 ? int32_t(Word) + 65536 : int32_t(Word); }

int16_t UnsignedToWord(int32_t Value) { return int16_t(uint16_t(uint32_t(Value) & 0xFFFFu)); }

QString FormatScaled(int32_t Value, int16_t DecimalPlaces) {
  if (DecimalPlaces < 1 || DecimalPlaces > 3) return QString::number(Value);
  const int64_t scale = DecimalPlaces == 1 ? 10 : DecimalPlaces == 2 ? 100 : 1000;
  const int64_t v = Value;
  const int64_t mag = v < 0 ? -v : v;
  QString frac = QString::number(mag % scale).rightJustified(DecimalPlaces, QLatin1Char('0'));
  return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(mag / scale) +
         QLatin1Char('.') + frac;
}

bool IsSuffixUnitCode(int16_t UnitCode) {
  switch (UnitCode) {
    case 1: case 3: case 9: case 10: case 12: case 25: return true;
    default: return false;
  }
}

bool IsLookupUnitCode(int16_t UnitCode) {
  return UnitCode == 2 || (UnitCode >= 4 && UnitCode <= 8) || UnitCode == 11 ||
         (UnitCode >= 13 && UnitCode <= 24) || UnitCode == 26;
}

QString FormatWithUnits(const ClassDravix& DX, const QString& Text, int16_t UnitCode, int32_t Max) {
  if (IsSuffixUnitCode(UnitCode)) return Text + DX.ParamLookUp(UnitCode, 0);
  if (!IsLookupUnitCode(UnitCode)) return Text;
  const auto number = ReadNumber(Text);
  if (!number) return Text;
  double n = std::nearbyint(*number);  // halves to the even number
  if (n > Max) n = Max;
  // A value with no entry (below 0, above 30, or a unit code without a row) shows the
  // number itself rather than a blank.
  if (n < 0 || n >= ClassDravix::UnitEntries || UnitCode >= DX.UnitCodeCount()) return Text;
  return DX.ParamLookUp(UnitCode, int16_t(n));
}

QString StripUnitsSuffix(const ClassDravix& DX, const QString& Text, int16_t Tag) {
  // The text box opens holding the shown value, unit and all: the unit comes off whole,
  // exactly as the display appends it (a leading blank included), so that the shown text
  // reads back as the shown value. The unit the entry is shown with (a dependent's source's,
  // a gate input's from the gate table) comes first, then the tag's own.
  int16_t places = 0, shown = 0;
  int32_t min = 0, max = 0;
  bool isSigned = false;
  DX.GetProperties(Tag, places, shown, min, max, isSigned);
  for (const int16_t u : {shown, DX.ParamUnits(Tag)}) {
    if (!IsSuffixUnitCode(u)) continue;
    const QString unit = DX.ParamLookUp(u, 0);
    if (!unit.isEmpty() && Text.endsWith(unit)) return Text.chopped(unit.size());
  }
  return Text;
}

QString FormatToParamDecimals(const ClassDravix& DX, const QString& Text, int16_t Tag) {
  int16_t dp = 0, units = 0;
  int32_t min = 0, max = 0;
  bool isSigned = false;
  DX.GetProperties(Tag, dp, units, min, max, isSigned);
  const int places = (dp >= 1 && dp <= 3) ? dp : 0;
  const QString t = Text.trimmed();
  const auto m = PlainDecimal().match(t);
  if (m.hasMatch() && !(m.captured(2).isEmpty() && m.captured(3).isEmpty()))
    return RoundDecimalDigits(m.captured(1), m.captured(2), m.captured(3), places);
  // Other numeric forms (exponents): round in floating point.
  const auto number = ReadNumber(t);
  if (!number) return Text;
  const long double scaled = std::round((long double)*number * std::pow(10.0L, places));
  return FormatScaled(Saturate(scaled), int16_t(places));
}

std::optional<int32_t> RemoveDecimalPoint(const QString& Text) {
  if (Text.isEmpty()) return std::nullopt;
  QString joined = Text;
  const auto point = joined.indexOf(QLatin1Char('.'));
  if (point >= 0) joined.remove(point, 1);
  joined = joined.trimmed();
  static const QRegularExpression integer(QStringLiteral("^([+-]?)(\\d+)$"));
  const auto m = integer.match(joined);
  if (!m.hasMatch()) return std::nullopt;
  long double v = 0;
  for (QChar c : m.captured(2)) {
    v = v * 10 + (c.unicode() - '0');
    if (v > 1e12L) break;  // already beyond 32 bits
  }
  if (m.captured(1) == QLatin1String("-")) v = -v;
  return Saturate(v);
}

int32_t EditTextToRaw(const ClassDravix& DX, const QString& Text, int16_t Tag) {
  return RemoveDecimalPoint(FormatToParamDecimals(DX, Text, Tag)).value_or(0);
}

}  // namespace Global
