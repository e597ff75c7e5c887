#pragma once
// Splitting of the program's argument text: arguments are separated by spaces outside double
// quotes; the quotes stay part of the arguments until StripQuotes removes the outer pair.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace CommandLine {

// Appends each argument of cmdLine to args (earlier elements kept) and returns the number of
// arguments found. An empty text gives 0 and leaves args untouched.
int16_t SplitCommandLine(const QString& cmdLine, QStringList& args);

// 1-based position of the first space outside double quotes; 0 when there is none.
int16_t FindUnquotedSpace(const QString& text);

// Drops one leading and then one trailing double quote; the result is also left in text.
QString StripQuotes(QString& text);

// The argument text for the process's arguments (program name excluded): arguments holding a
// space are put in double quotes so that splitting gives them back whole.
QString ArgumentText(const QStringList& arguments);

}  // namespace CommandLine
