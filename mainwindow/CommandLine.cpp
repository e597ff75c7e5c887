/*
 * Splits one argument string into words at spaces outside double quotes, and builds such a string
 * back from a list. SplitCommandLine loops on FindUnquotedSpace, cutting off one argument at a
 * time and trimming spaces from the remainder before the next search.
 */
#include "mainwindow/CommandLine.h"

namespace CommandLine {
namespace {
// Only the space character is stripped from the ends; tabs and other whitespace stay.
QString TrimSpaces(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.mid(first, last - first);
}
}  // namespace

int16_t FindUnquotedSpace(const QString& text) {
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Each quote flips the state, so an unmatched quote keeps all the text after it in one
    // argument.
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ' ' && !quoted) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

int16_t SplitCommandLine(const QString& cmdLine, QStringList& args) {
  if (cmdLine.isEmpty()) return 0;
  int16_t count = 0;
  QString rest = TrimSpaces(cmdLine);
  for (;;) {
    // p is 1-based, so the argument is the first p-1 characters. For example, a "b c" d yields a,
    // then "b c" with its quotes, then d, for a count of 3.
    const int16_t p = FindUnquotedSpace(rest);
    if (p == 0) {
      // This is reached when the text, or what is left after the last argument, was only spaces,
      // so no empty argument is added.
      if (rest.isEmpty()) return count;
      args.append(rest);
      return static_cast<int16_t>(count + 1);
    }
    args.append(rest.left(p - 1));
    ++count;
    rest = TrimSpaces(rest.mid(p));
  }
}

// At most one quote is removed from each end. A lone quote character loses it at the first step
// and so ends up empty.
QString StripQuotes(QString& text) {
  if (text.startsWith('"')) text.remove(0, 1);
  if (text.endsWith('"')) text.chop(1);
  return text;
}

QString ArgumentText(const QStringList& arguments) {
  QStringList parts;
  for (const QString& argument : arguments)
    parts.append(argument.contains(' ') ? '"' + argument + '"' : argument);
  return parts.join(' ');
}

}  // namespace CommandLine
