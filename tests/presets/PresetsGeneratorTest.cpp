// The generator that builds Presets.dx from the text source: a faulty source stops it with
// the file and line and leaves any earlier Presets.dx as it was; a good source gives the
// file the build installs.
#include "tests/presets/PresetsTables.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

// The generator gets these after units.tsv in this order, and the first test compares models by
// index, so reordering changes which tables are paired.
const QStringList kModelFiles = {"DX5200-HVL.tsv", "DX5200-PID.tsv", "DX5200-WNDL.tsv",
                                 "DX5210-TPX.tsv"};

// A file that cannot be opened reads as an empty string, so a missing Presets.dx fails the "the
// earlier file" comparison instead of stopping the test.
QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed ASSERT_TRUE here returns only from this helper, and the calling test goes on.
void WriteAll(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

class PresetsGenerator : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary directory with copies of the sources, so edits never touch
  // the source tree.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString source = TestPaths::SourceDir() + QStringLiteral("/presets/");
    for (const QString& name : kModelFiles + QStringList{QStringLiteral("units.tsv")})
      ASSERT_TRUE(QFile::copy(source + name, Path(name))) << name.toStdString();
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Output() const { return Path(QStringLiteral("Presets.dx")); }

  // Runs the generator over the copied source; returns its exit code.
  int Run() {
    QProcess p;
    // The output path comes first, then units.tsv, then each model file.
    QStringList args = {Output(), Path(QStringLiteral("units.tsv"))};
    for (const QString& name : kModelFiles) args << Path(name);
    p.start(TestPaths::BinDir() + QStringLiteral("/dravix-presets-gen"), args);
    // A run that takes longer than 60 seconds gives -1, the same as a crash; errors_ then keeps
    // the text of the previous run.
    if (!p.waitForFinished(60000)) return -1;
    errors_ = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // Reads the copy, passes its text through change and writes the result back over the copy.
  void Edit(const QString& name, const std::function<QString(QString)>& change) {
    WriteAll(Path(name), change(ReadAll(Path(name))));
  }

  QTemporaryDir dir_;
  QString errors_;
};

TEST_F(PresetsGenerator, TheSourceGivesTheInstalledFileAndARunReplacesAnOldOne) {
  // Writing an existing output first shows that a good run replaces the file rather than only
  // creating it.
  WriteAll(Output(), QStringLiteral("an older file"));
  ASSERT_EQ(Run(), 0) << errors_.toStdString();
  const BuiltPresets fresh = ReadPresetsFile(Output());
  ASSERT_TRUE(fresh.Error.isEmpty()) << fresh.Error.toStdString();
  ASSERT_TRUE(Built().Error.isEmpty()) << Built().Error.toStdString();
  // Row counts and names are compared model by model against the reference from Built().
  ASSERT_EQ(fresh.Models.size(), Built().Models.size());
  for (size_t m = 0; m < fresh.Models.size(); ++m) {
    ASSERT_EQ(fresh.Models[m].Count(), Built().Models[m].Count());
    for (int t = 0; t < fresh.Models[m].Count(); ++t)
      EXPECT_EQ(fresh.Models[m][t].Name, Built().Models[m][t].Name);
  }
  EXPECT_EQ(fresh.Units, Built().Units);
  // A leftover .tmp beside the output would mean the generator did not finish its write.
  EXPECT_FALSE(QFile::exists(Output() + QStringLiteral(".tmp")));
}

struct Fault {
  const char* What;
  const char* File;
  std::function<QString(QString)> Change;
  const char* Message;  // a part of what the generator reports
};

// Only the first line beginning with start is replaced. For example, "5\t" matches a line "5\t..."
// but not "15\t...". If no line matches, the text comes back unchanged.
QString ReplaceLine(const QString& text, const QString& start, const QString& replacement) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.startsWith(start)) {
      line = replacement;
      break;
    }
  return lines.join(QLatin1Char('\n'));
}

// Each fault changes one file and expects Message to appear in the error output.
const Fault kFaults[] = {
    {"a missing tag", "DX5200-HVL.tsv",
     [](QString t) { return ReplaceLine(t, QStringLiteral("5\t"), QStringLiteral("# gone")); },
     "stands where tag 5 belongs"},
    {"a count row that disagrees", "DX5200-PID.tsv",
     [](QString t) {
       return ReplaceLine(t, QStringLiteral("12\t"),
                          QStringLiteral("12\tParameter Count\tSystem\t9\t9\t9\t9\t0\t0\t1\t0\t0\t0\t0"));
     },
     "count row"},
    {"a name too long for a parameter file", "DX5210-TPX.tsv",
     [](QString t) {
       // 41 characters, one more than the 40 allowed.
       return t.replace(QStringLiteral("\tFault Reset\t"), QStringLiteral("\t") + QString(41, QLatin1Char('N')) + QStringLiteral("\t"));
     },
     "at most 40"},
    {"a value that is no number", "DX5200-WNDL.tsv",
     [](QString t) { return t.replace(QStringLiteral("\tKeypad Lock\tSystem\t0\t"), QStringLiteral("\tKeypad Lock\tSystem\tzero\t")); },
     "is not a whole number"},
    {"a flag other than 0 or 1", "DX5200-HVL.tsv",
     [](QString t) {
       return ReplaceLine(t, QStringLiteral("4\t"),
                          QStringLiteral("4\tModel Code\tSystem\t1\t1\t1\t1\t0\t0\t2\t0\t0\t0\t0"));
     },
     "outside 0 to 1"},
    {"a unit text without quotes", "units.tsv",
     [](QString t) { return t.replace(QStringLiteral("\"Off\""), QStringLiteral("Off")); },
     "double quotes"},
    {"a unit entry given twice", "units.tsv",
     [](QString t) { return t + QStringLiteral("2\t0\t\"Off again\"\n"); },
     "given twice"},
    {"a unit entry beyond 30", "units.tsv",
     [](QString t) { return t + QStringLiteral("13\t31\t\"Extra\"\n"); },
     "outside 0 to 30"},
};

TEST_F(PresetsGenerator, AFaultySourceStopsTheBuildAndKeepsTheEarlierFile) {
  // Each fault starts from the unchanged sources, because the edited file is restored at the end
  // of every pass.
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.What);
    const QString file = QString::fromLatin1(fault.File);
    const QString original = ReadAll(Path(file));
    Edit(file, fault.Change);
    // Catches an edit that matched nothing, which would otherwise test the unchanged source.
    ASSERT_NE(ReadAll(Path(file)), original) << "the fault was not put into the source";
    WriteAll(Output(), QStringLiteral("the earlier file"));

    EXPECT_NE(Run(), 0);
    EXPECT_TRUE(errors_.contains(QString::fromLatin1(fault.Message))) << errors_.toStdString();
    EXPECT_TRUE(errors_.contains(file)) << "the message names the file: " << errors_.toStdString();
    // A failed run must leave the earlier output exactly as it was.
    EXPECT_EQ(ReadAll(Output()), QStringLiteral("the earlier file"));
    EXPECT_FALSE(QFile::exists(Output() + QStringLiteral(".tmp")));

    // Restoring the file keeps one fault out of the next pass; an ASSERT that fails earlier ends
    // the whole test first.
    WriteAll(Path(file), original);
  }
}

}  // namespace
