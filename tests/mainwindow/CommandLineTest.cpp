// The command line: splitting, switches, the file to open at start-up and its failures; and
// the registration of the parameter-file type.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTextStream>

#include <map>

#include "mainwindow/CommandLine.h"
#include "mainwindow/FileAssociation.h"
#include "platform/FileTypeRegistry.h"

namespace {

// One input of SplitCommandLine: the command-line text, and the arguments it is expected to append
// to the list.
struct SplitCase {
  const char* text;
  std::vector<const char*> args;
};

// Used by gtest to print a case in failure messages; the brackets make leading and trailing blanks
// visible.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '[' << c.text << ']'; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesArguments) {
  // The list starts with "kept" to check that SplitCommandLine appends to what the list already
  // holds, and that its result counts only the new arguments. For example, "  a   b  " leaves
  // {"kept", "a", "b"} and returns 2.
  QStringList args{"kept"};
  const int16_t count = CommandLine::SplitCommandLine(QString::fromUtf8(GetParam().text), args);
  QStringList expected{"kept"};
  for (const char* a : GetParam().args) expected << QString::fromUtf8(a);
  EXPECT_EQ(count, static_cast<int16_t>(GetParam().args.size()));
  EXPECT_EQ(args, expected);
}

// The cases cover empty and blank text, and runs of spaces. A quoted path keeps its space and its
// quotes, and an unclosed quote runs to the end. Quotes inside a word join the words around them,
// and a tab does not split. Each case is named by its index, because the texts are not valid test
// names.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SplitTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   ", {}}, SplitCase{"a", {"a"}},
        SplitCase{"  a   b  ", {"a", "b"}},
        SplitCase{"\"/tmp/my file.dx\" /cmdline", {"\"/tmp/my file.dx\"", "/cmdline"}},
        SplitCase{"\"open and never closed /x", {"\"open and never closed /x"}},
        SplitCase{"a\"b c\"d e", {"a\"b c\"d", "e"}},
        SplitCase{"tab\tinside", {"tab\tinside"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return "Case" + std::to_string(info.index); });

// StripQuotes both returns the result and changes its argument. A leading or a trailing quote goes
// on its own, so "\"a" and "a\"" both give "a". A quote in the middle, as in a"b, stays, and a
// lone quote or a pair gives an empty string.
TEST(CommandLineText, StripQuotesDropsOnlyTheOuterPair) {
  const std::vector<std::pair<QString, QString>> cases{
      {"\"a b\"", "a b"}, {"\"a", "a"}, {"a\"", "a"}, {"a\"b", "a\"b"}, {"\"\"", ""}, {"\"", ""}};
  for (auto [in, out] : cases) {
    QString text = in;
    EXPECT_EQ(CommandLine::StripQuotes(text), out) << in.toStdString();
    EXPECT_EQ(text, out);
  }
  // The result is the index of the first space outside quotes: 3 for ab "c d". When the only space
  // is inside quotes, the expected result is 0.
  EXPECT_EQ(CommandLine::FindUnquotedSpace("ab \"c d\""), 3);
  EXPECT_EQ(CommandLine::FindUnquotedSpace("\"c d\""), 0);
}

TEST(CommandLineText, ProcessArgumentsKeepPathsWithSpacesWhole) {
  // ArgumentText joins the arguments into one text that must split back into the same two. The
  // path with a space comes back as one quoted argument, which StripQuotes returns to the original
  // path.
  const QString text = CommandLine::ArgumentText({"/tmp/my file.dx", "/cmdline"});
  QStringList args;
  ASSERT_EQ(CommandLine::SplitCommandLine(text, args), 2);
  EXPECT_EQ(CommandLine::StripQuotes(args[0]), "/tmp/my file.dx");
}

// A quoted path followed by /cmdline. The message lists each argument on its own line, without
// quotes. The file is still opened: the window takes its name, its title and the model 2 it was
// made with.
TEST_F(MainWindowTest, CmdLineSwitchListsArgumentsWithoutQuotes) {
  const QString file = MakeParameterFile("my file.dx", 2);
  Start("\"" + file + "\" /cmdline");
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt,
            "Command Line Options Selected: \r\n\r\n" + file + "\r\n/cmdline\r\n");
  EXPECT_EQ(messages[0].Buttons, 64);
  EXPECT_EQ(messages[0].Title, "Dravix");
  EXPECT_EQ(window->CommandLineFile, file);
  EXPECT_EQ(window->CurrentFileName, file);
  EXPECT_EQ(window->windowTitle(), "my file.dx - Dravix");
  EXPECT_EQ(window->DX.Model(), 2);
}

// The switch is matched in any letter case and is not taken as a file to open. It makes the
// Checkout item visible but disabled.
TEST_F(MainWindowTest, CheckoutSwitchInAnyCaseShowsTheItemDisabled) {
  for (const char* sw : {"/Checkout", "/checkout", "/CHECKOUT"}) {
    Start(QString::fromLatin1(sw));
    EXPECT_TRUE(window->CheckoutEnabled) << sw;
    EXPECT_TRUE(window->mnuToolsCheckout->isVisible());
    EXPECT_FALSE(window->mnuToolsCheckout->isEnabled());
    EXPECT_TRUE(window->CommandLineFile.isEmpty());
  }
  // A start without the switch must hide the item again.
  Start();
  EXPECT_FALSE(window->mnuToolsCheckout->isVisible());
}

// /CHECKOUT2 only begins like the switch, so it is treated as a file name and does not enable
// checkout. Of the files named, the later one, made with model 3, is the one that ends up open.
TEST_F(MainWindowTest, UnknownSwitchIsAFileNameAndTheLastFileWins) {
  const QString first = MakeParameterFile("first.dx", 1);
  const QString second = MakeParameterFile("second.dx", 3);
  Start(first + " /CHECKOUT2 " + second);
  EXPECT_FALSE(window->CheckoutEnabled);
  EXPECT_EQ(window->CommandLineFile, second);
  EXPECT_EQ(window->DX.Model(), 3);
  EXPECT_EQ(window->windowTitle(), "second.dx - Dravix");
}

// A missing file is reported once, and the attempt to open it must not create it. Title, current
// file name and model stay as after a start with no file, with model 0.
TEST_F(MainWindowTest, CommandLineFileThatDoesNotExistIsReportedAndNotCreated) {
  const QString missing = Path("missing.dx");
  Start(missing);
  ASSERT_EQ(Prompts(), std::vector<QString>{"Error opening file!"});
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_EQ(messages[0].Title, "Dravix");
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_EQ(window->windowTitle(), "Dravix");
  EXPECT_TRUE(window->CurrentFileName.isEmpty());
  EXPECT_EQ(window->DX.Model(), 0);
}

// A file that is not a parameter file is reported. Its bytes are read back afterwards, so a failed
// open must leave it unchanged.
TEST_F(MainWindowTest, CommandLineFileThatIsNoParameterFileIsReportedAndLeftIntact) {
  const QString text = Path("notes.dx");
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, not a parameter file\n");
  }
  Start(text);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Prompt, "Error opening file!");
  EXPECT_EQ(window->windowTitle(), "Dravix");
  EXPECT_TRUE(window->CurrentFileName.isEmpty());
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("just some text, not a parameter file\n"));
}

// Half of a valid parameter file is written to cut.dx. The window is started from that file's
// folder with a relative name, so the first message names the file as it was given, 'cut.dx'. The
// general open error follows, and no model is loaded.
TEST_F(MainWindowTest, CommandLineFileCutShortIsReportedByTheEngineNamedAsGivenThenAsNotOpened) {
  const QString whole = MakeParameterFile("whole.dx", 2);
  QFile source(whole);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  {
    QFile cut(Path("cut.dx"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
  }
  const QString previous = QDir::currentPath();
  // Path with an empty name gives the folder that holds cut.dx. The previous working directory is
  // restored right after the start, so later tests do not run from this folder.
  ASSERT_TRUE(QDir::setCurrent(Path(QString())));
  Start("cut.dx");
  QDir::setCurrent(previous);
  EXPECT_EQ(Prompts(), (std::vector<QString>{
                           "'cut.dx' is not a readable database file (Could not prepare a "
                           "statement: database disk image is malformed.)",
                           "Error opening file!"}));
  EXPECT_EQ(window->windowTitle(), "Dravix");
  EXPECT_EQ(window->DX.Model(), 0);
}

// A pair of quotes with nothing inside strips to an empty name, so no file is tried and nothing is
// reported.
TEST_F(MainWindowTest, QuotesAloneOpenNothing) {
  Start("\"\"");
  EXPECT_TRUE(window->CommandLineFile.isEmpty());
  EXPECT_TRUE(messages.empty());
}

// ---- file-type registration ------------------------------------------------------------

QString DataFolder() { return FileTypeRegistry::DataFolder(); }

// .dx must be unknown before registering. Registration writes a MIME package with a *.dx glob and
// the given description, and a desktop entry whose Exec line quotes the program path, which
// contains a space. The extension is found in either letter case, as the .DX check shows.
TEST_F(MainWindowTest, RegistrationWritesPackageAndEntryOnce) {
  EXPECT_FALSE(FileAssociation::RegistryKeyExists(".dx"));
  FileAssociation::RegisterFileAssociation("dx", "Dravix Link", "Dravix Parameter File",
                                           "/opt/my tools/dravix");
  EXPECT_TRUE(FileAssociation::RegistryKeyExists(".dx"));
  EXPECT_TRUE(FileAssociation::RegistryKeyExists(".DX"));
  QFile package(DataFolder() + "/mime/packages/dravix-link.xml");
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(package.readAll());
  EXPECT_TRUE(xml.contains("<glob pattern=\"*.dx\"/>"));
  EXPECT_TRUE(xml.contains("<comment>Dravix Parameter File</comment>"));
  QFile entry(DataFolder() + "/applications/dravix-link.desktop");
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains("Exec=\"/opt/my tools/dravix\" %f"));
}

// What the desktop data folder holds before a start, and whether that start has to make this
// program's registration of .dx.
struct FolderState {
  const char* name;
  std::map<QString, QByteArray> files;  // path below the data folder -> content
  // True when the start must write this program's own package and desktop entry. False when every
  // file must stay exactly as it was.
  bool registers;
};

void PrintTo(const FolderState& state, std::ostream* os) { *os << state.name; }

// Another program's package claiming the extension in upper case, *.DX. It is the state in which
// this program must not register.
const QByteArray kOtherPackage =
    "<?xml version=\"1.0\"?>\n<mime-info "
    "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "<mime-type type=\"application/x-other\"><glob pattern=\"*.DX\"/></mime-type>\n"
    "</mime-info>\n";
// This program's own desktop entry, naming a different executable. It serves as a leftover of an
// earlier registration, and later as a complete registration that a start must not rewrite.
const QByteArray kEntryElsewhere =
    "[Desktop Entry]\nType=Application\nName=Dravix Link\nExec=\"/old/place/dravix\" %f\n"
    "MimeType=application/x-dravix-link;\n";

// Every file of the data folder's MIME packages and desktop entries, with its content (the
// MIME cache, which a refresh in the background may still be writing, is left out).
std::map<QString, QByteArray> DesktopFiles() {
  // Keyed by the path relative to the data folder, and ordered by std::map, so snapshots compare
  // equal regardless of the order the iterator visits files.
  std::map<QString, QByteArray> files;
  const QDir root(DataFolder());
  for (const char* folder : {"mime/packages", "applications"}) {
    QDirIterator it(root.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      // Files that cannot be opened are left out of the snapshot.
      if (file.open(QIODevice::ReadOnly)) files[root.relativeFilePath(file.fileName())] = file.readAll();
    }
  }
  return files;
}

class RegistrationAtStartTest : public MainWindowTest,
                                public ::testing::WithParamInterface<FolderState> {};

// A start registers .dx while nothing claims it, whatever this program left of an earlier
// registration; a registration that is complete, another program's or its own, stays as it is.
TEST_P(RegistrationAtStartTest, EndsRegisteredAndNamingThisProgramOnlyWhereNothingClaimedDx) {
  // Writes each file of the state before the start, creating its folders first.
  for (const auto& [path, content] : GetParam().files) {
    ASSERT_TRUE(QDir(DataFolder()).mkpath(QFileInfo(path).path()));
    QFile file(DataFolder() + '/' + path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  const auto before = DesktopFiles();
  Start();
  EXPECT_TRUE(messages.empty()) << "nothing is reported";
  EXPECT_TRUE(FileAssociation::RegistryKeyExists(".dx"));
  const auto after = DesktopFiles();
  // Where nothing may be registered, every package and entry must be unchanged. The .dx check
  // above still passes, because the other program's package claims it.
  if (!GetParam().registers) {
    EXPECT_EQ(after, before);
    return;
  }
  ASSERT_TRUE(after.count("mime/packages/dravix-link.xml"));
  const QString package = QString::fromUtf8(after.at("mime/packages/dravix-link.xml"));
  EXPECT_TRUE(package.contains("<glob pattern=\"*.dx\"/>")) << package.toStdString();
  EXPECT_TRUE(package.contains("<comment>Dravix Parameter File</comment>"));
  ASSERT_TRUE(after.count("applications/dravix-link.desktop"));
  const QString entry = QString::fromUtf8(after.at("applications/dravix-link.desktop"));
  // The Exec line must be the one DesktopExecLine builds for the running program's path. The check
  // below ensures the leftover path is gone.
  EXPECT_TRUE(entry.contains(
      "\nExec=" + FileTypeRegistry::DesktopExecLine(QCoreApplication::applicationFilePath()) + "\n"))
      << entry.toStdString();
  EXPECT_FALSE(entry.contains("/old/place/dravix"));

  // Now complete, the registration is left alone by the next start, even pointing elsewhere.
  QFile edited(DataFolder() + "/applications/dravix-link.desktop");
  ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
  edited.write(kEntryElsewhere);
  edited.close();
  // Snapshot taken after the entry is overwritten with a complete registration pointing elsewhere.
  // A further start must not change any file.
  const auto complete = DesktopFiles();
  Start();
  EXPECT_EQ(DesktopFiles(), complete);
}

// The four states: an empty folder; only this program's entry, without a package; this program's
// package, but empty; and another program's package claiming *.DX beside this program's old entry.
// Only the last is expected to leave the files alone.
INSTANTIATE_TEST_SUITE_P(
    FileAssociation, RegistrationAtStartTest,
    ::testing::Values(
        FolderState{"Empty", {}, true},
        FolderState{"OwnEntryElsewhereWithoutPackage",
                    {{"applications/dravix-link.desktop", kEntryElsewhere}}, true},
        FolderState{"OwnPackageEmpty", {{"mime/packages/dravix-link.xml", QByteArray()}}, true},
        FolderState{"OtherProgramsPackageClaimsDx",
                    {{"mime/packages/other.xml", kOtherPackage},
                     {"applications/dravix-link.desktop", kEntryElsewhere}},
                    false}),
    [](const ::testing::TestParamInfo<FolderState>& info) { return std::string(info.param.name); });

// The path is wrapped in double quotes, and $, backquote, double quote and backslash are each
// escaped with a backslash. % is doubled, and " %f" is appended. For example, /a b/dravix becomes
// "/a b/dravix" %f.
TEST(DesktopEntry, ExecLineQuotesWhatTheShellWouldExpand) {
  EXPECT_EQ(FileTypeRegistry::DesktopExecLine("/a b/dravix"), "\"/a b/dravix\" %f");
  EXPECT_EQ(FileTypeRegistry::DesktopExecLine("/x/$HOME`id`\"q\"\\/100%"),
            "\"/x/\\$HOME\\`id\\`\\\"q\\\"\\\\/100%%\" %f");
}

}  // namespace
