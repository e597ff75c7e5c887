// File > New, Open, Save, Save As, Close and Exit with their questions and messages, the
// caption, and the close box taking the path of File > Exit.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTest>

#include "mainwindow/FormSelectModel.h"
#include "model/ClassDravix.h"
#include "platform/Database.h"
#include "tests/support/SimProcess.h"

namespace {

// A writable parameter outside the link settings, from tag `from` upward.
int16_t WritableTag(const ClassDravix& dx, int16_t from = 20) {
  for (int16_t tag = from; tag < dx.ParamCount(); ++tag)
    if (!dx.ParamReadOnly(tag) && (tag < 134 || tag > 144)) return tag;
  return -1;
}

void AnswerPicker(std::function<void(FormSelectModel*)> action) {
  OnNextModal([action](QDialog* dialog) {
    auto* picker = qobject_cast<FormSelectModel*>(dialog);
    ASSERT_NE(picker, nullptr);
    action(picker);
  });
}

class FileCommandsTest : public MainWindowTest {
 protected:
  // A window with the model loaded from its presets and one value changed, so the file has
  // unsaved changes.
  void StartWithChangedModel(int16_t model = 2) {
    Start();
    PickModelOnNextModal(model);
    window->mnuFileNew_Click();
    ASSERT_EQ(window->DX.Model(), model);
    const int16_t tag = WritableTag(window->DX);
    ASSERT_GE(tag, 0);
    window->DX.SetParamValue(tag, window->DX.ParamValue(tag) + 1);
    ASSERT_TRUE(window->DX.FileChangesNeedSaving());
  }
};

TEST_F(FileCommandsTest, NewLoadsTheChosenModelWithoutAskingAndCancelChangesNothing) {
  StartWithChangedModel(2);
  messages.clear();
  window->CurrentFileName = Path("old.dx");
  window->UpdateCaption();

  AnswerPicker([](FormSelectModel* p) { p->CommandClose->click(); });
  window->mnuFileNew_Click();
  EXPECT_EQ(window->DX.Model(), 2);
  EXPECT_EQ(window->windowTitle(), "old.dx - Dravix");

  PickModelOnNextModal(3);
  window->mnuFileNew_Click();
  EXPECT_TRUE(messages.empty());  // New asks nothing about unsaved changes
  EXPECT_EQ(window->DX.Model(), 3);
  EXPECT_TRUE(window->CurrentFileName.isEmpty());
  EXPECT_EQ(window->windowTitle(), "Dravix");
  EXPECT_EQ(window->StatusPanelText(2), "DX5200-WNDL");
}

TEST_F(FileCommandsTest, OpenAsksToSaveChangesOfAFileWithoutName) {
  StartWithChangedModel();
  messages.clear();
  // Yes: the Save dialog comes first; its Cancel still goes on to the Open dialog.
  answers = {Global::IdYes};
  fileAnswers = {"", ""};
  window->mnuFileOpen_Click();
  ASSERT_EQ(Prompts(), std::vector<QString>{"Save changes in file ?"});
  EXPECT_EQ(messages[0].Buttons, 35);
  EXPECT_EQ(dialogs, (std::vector<FileDialogs::Kind>{FileDialogs::Kind::Save, FileDialogs::Kind::Open}));

  // Cancel ends the command before any dialog.
  messages.clear();
  dialogs.clear();
  answers = {Global::IdCancel};
  window->mnuFileOpen_Click();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(FileCommandsTest, OpenReportsEachResult) {
  const QString good = MakeParameterFile("good.dx", 1, "n");
  const QString bad = Path("bad.dx");
  {
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
  }
  Start();
  fileAnswers = {good};
  window->mnuFileOpen_Click();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window->CurrentFileName, good);
  EXPECT_EQ(window->windowTitle(), "good.dx - Dravix");
  EXPECT_EQ(window->DX.Model(), 1);

  fileAnswers = {bad};
  window->mnuFileOpen_Click();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Prompt, "Error opening file!");
  EXPECT_EQ(messages.back().Buttons, 48);
  EXPECT_EQ(window->CurrentFileName, good);
  EXPECT_EQ(window->windowTitle(), "good.dx - Dravix");
}

// A parameter file of model 1 that claims, and holds, more values than the model has tags:
// the model loads the values it knows and reports that not all were loaded.
QString FileWithMoreValuesThanTags(const QString& path) {
  ClassDravix dx(TestPaths::PresetsFile());
  EXPECT_EQ(dx.InitParamsFromPresetsFile(1), 0);
  const int tags = dx.ParamCount();
  const int countTag = ClassDravix::TotalParametersOf(1);
  auto db = Database::Create(path);
  db->BeginTrans();
  db->CreateTable({"Settings",
                   {{"Tag", FieldType::Integer16, 0},
                    {"Name", FieldType::Text, 40},
                    {"Value", FieldType::Integer32, 0}}});
  auto rs = db->OpenTable("Settings");
  for (int t = 0; t < tags + 5; ++t) {
    rs->AddNew();
    rs->SetValue("Tag", t);
    rs->SetValue("Name", QStringLiteral("P%1").arg(t));
    rs->SetValue("Value", t == countTag ? tags + 5 : t < tags ? dx.ParamValue(int16_t(t)) : 0);
    rs->Update();
  }
  rs->Close();
  db->CreateTable({"Properties",
                   {{"Notes", FieldType::Memo, 0},
                    {"SWVersion", FieldType::Text, 0},
                    {"UserUnits", FieldType::Text, 0}}});
  auto props = db->OpenTable("Properties");
  props->AddNew();
  props->SetValue("Notes", "more values");
  props->SetValue("SWVersion", ClassDravix::SoftwareVersion());
  props->SetValue("UserUnits", " in");
  props->Update();
  props->Close();
  db->CommitTrans();
  db->Close();
  return path;
}

TEST_F(FileCommandsTest, FileWithMoreValuesThanTagsIsReportedAndStillBecomesCurrent) {
  const QString path = FileWithMoreValuesThanTags(Path("more.dx"));
  // Named on the command line, and chosen with File > Open.
  for (const bool fromCommandLine : {true, false}) {
    SCOPED_TRACE(fromCommandLine ? "command line" : "File > Open");
    messages.clear();
    if (fromCommandLine) {
      Start('"' + path + '"');
    } else {
      Start();
      fileAnswers = {path};
      window->mnuFileOpen_Click();
    }
    ASSERT_EQ(Prompts(), std::vector<QString>{"Not all items were loaded from the file!"});
    EXPECT_EQ(messages[0].Buttons, 48);
    EXPECT_EQ(messages[0].Title, "Dravix");
    EXPECT_EQ(window->CurrentFileName, path);
    EXPECT_EQ(window->windowTitle(), "more.dx - Dravix");
    EXPECT_EQ(window->DX.Model(), 1);
    EXPECT_EQ(window->DX.FileNotes(), "more values");
  }
}

TEST_F(FileCommandsTest, OpenWhileOnlineAsksToContinue) {
  SimProcess sim({"--model", "1"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  Start();
  GoOnline();
  answers = {Global::IdNo};
  window->mnuFileOpen_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt,
            "Opening a file when online will load\r\nthe Dravix with the new "
            "settings.\r\n\r\nContinue?");
  EXPECT_EQ(messages[0].Buttons, 52);
  EXPECT_TRUE(dialogs.empty());
  window->GoOffline();
}

TEST_F(FileCommandsTest, SaveWithoutNameAsksForOneAndReports) {
  StartWithChangedModel();
  messages.clear();
  fileAnswers = {""};
  window->mnuFileSave_Click(0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(window->CurrentFileName.isEmpty());

  const QString path = Path("saved.dx");
  fileAnswers = {path};
  window->mnuFileSave_Click(0);
  ASSERT_EQ(Prompts(), std::vector<QString>{"File saved successfully."});
  EXPECT_EQ(messages[0].Buttons, 64);
  EXPECT_EQ(window->CurrentFileName, path);
  EXPECT_EQ(window->windowTitle(), "saved.dx - Dravix");
  EXPECT_FALSE(window->DX.FileChangesNeedSaving());

  // Save with a current name asks no dialog.
  messages.clear();
  dialogs.clear();
  window->mnuFileSave_Click(0);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(Prompts(), std::vector<QString>{"File saved successfully."});

  // The file holds what was saved.
  ClassDravix reread(TestPaths::PresetsFile());
  EXPECT_EQ(reread.OpenFile(path), 0);
  const int16_t tag = WritableTag(window->DX);
  EXPECT_EQ(reread.ParamValue(tag), window->DX.ParamValue(tag));
}

TEST_F(FileCommandsTest, SaveFileWithNoParameterSetFailsAndWritesNothing) {
  Start();
  const QString path = Path("nothing.dx");
  fileAnswers = {path};
  window->ToolbarButton("Save File")->trigger();
  EXPECT_EQ(Prompts(), std::vector<QString>{"Error. File not saved!"});
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_TRUE(dialogs.empty()) << "no name is asked for a file that cannot be written";
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(window->CurrentFileName.isEmpty());
  EXPECT_EQ(window->windowTitle(), "Dravix");

  // The parameter set a Close leaves behind is still saved.
  StartWithChangedModel();
  answers = {Global::IdNo};
  window->mnuFileClose_Click();
  messages.clear();
  window->ToolbarButton("Save File")->trigger();
  EXPECT_EQ(Prompts(), std::vector<QString>{"File saved successfully."});
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FileCommandsTest, SaveAsIntoAnUnwritableFolderKeepsTheOldFileAndCaption) {
  StartWithChangedModel();
  const QString first = Path("first.dx");
  fileAnswers = {first};
  window->mnuFileSave_Click(1);
  ASSERT_EQ(window->windowTitle(), "first.dx - Dravix");

  // A folder nobody can write into, root included: its parent is a plain file.
  const QString lockedDir = Path("plain-file");
  {
    QFile file(lockedDir);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const int16_t tag = WritableTag(window->DX);
  window->DX.SetParamValue(tag, window->DX.ParamValue(tag) + 1);
  messages.clear();
  const QString target = lockedDir + "/second.dx";
  fileAnswers = {target};
  window->mnuFileSave_Click(1);
  EXPECT_EQ(Prompts(), std::vector<QString>{"Error. File not saved!"});
  EXPECT_EQ(messages[0].Buttons, 48);
  EXPECT_EQ(window->CurrentFileName, target);  // the chosen name stays current
  EXPECT_EQ(window->windowTitle(), "first.dx - Dravix");
  EXPECT_TRUE(window->DX.FileChangesNeedSaving());
  EXPECT_FALSE(QFile::exists(target));
  // The file saved before is untouched and still opens.
  ClassDravix reread(TestPaths::PresetsFile());
  EXPECT_EQ(reread.OpenFile(first), 0);
}

// A save that failed leaves the file dialogs where they last led to a file, not where the
// save failed; a file chosen in /proc does not make the next dialog open there.
TEST_F(FileCommandsTest, TheNextDialogOpensWhereTheLastGoodFileWas) {
  StartWithChangedModel();
  const QString first = Path("first.dx");
  fileAnswers = {first};
  window->mnuFileSave_Click(1);
  ASSERT_EQ(Prompts().back(), "File saved successfully.");
  {
    QFile file(Path("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  for (const QString& failing : {QStringLiteral("/proc/dravix.dx"), Path("plain-file/second.dx")}) {
    SCOPED_TRACE(failing.toStdString());
    messages.clear();
    fileAnswers = {failing, ""};
    window->mnuFileSave_Click(1);
    ASSERT_EQ(Prompts(), std::vector<QString>{"Error. File not saved!"});
    EXPECT_EQ(window->CurrentFileName, failing);
    dialogStarts.clear();
    window->mnuFileSave_Click(1);  // Save As again, cancelled
    ASSERT_EQ(dialogStarts.size(), 1u);
    EXPECT_EQ(dialogStarts[0].toStdString(), first.toStdString());
  }

  // An open chosen in /proc fails; the next dialog opens in the home folder, not in /proc.
  messages.clear();
  answers = {Global::IdNo};  // do not save the changes first
  fileAnswers = {"/proc/version"};
  window->mnuFileOpen_Click();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Prompt, "Error opening file!");
  dialogStarts.clear();
  fileAnswers = {""};
  window->mnuFileSave_Click(1);
  ASSERT_EQ(dialogStarts.size(), 1u);
  EXPECT_EQ(dialogStarts[0].toStdString(), QDir::homePath().toStdString());
}

// Where a dialog opens for the name it showed last: never in a folder of a pseudo file
// system, whose files can block for good when the dialog reads them (/proc/kmsg).
TEST(FileDialogStart, NeverInAFolderWhoseFilesBlockWhenRead) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString kept = temp.filePath("set.dx");
  ASSERT_TRUE(QFile::link("/proc", temp.filePath("to-proc")));
  ASSERT_TRUE(QFile::link("/sys/kernel", temp.filePath("to-sys")));
  const struct {
    QString last;
    QString start;
  } cases[] = {
      {kept, kept},
      {temp.filePath("missing/set.dx"), temp.filePath("missing/set.dx")},
      {"/proc/kmsg", QDir::homePath()},
      {"/proc/self/fd/set.dx", QDir::homePath()},
      {"/proc/dravix.dx", QDir::homePath()},
      {"/sys/kernel/set.dx", QDir::homePath()},
      {"/dev/set.dx", QDir::homePath()},
      {"/dev/pts/set.dx", QDir::homePath()},
      {temp.filePath("to-proc/kmsg"), QDir::homePath()},
      {temp.filePath("to-sys/set.dx"), QDir::homePath()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last.toStdString());
    EXPECT_EQ(FileDialogs::StartFileName(c.last).toStdString(), c.start.toStdString());
  }
  // No name yet: the working folder, unless it is such a folder itself.
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(temp.path()));
  EXPECT_EQ(FileDialogs::StartFileName(QString()).toStdString(), "");
  ASSERT_TRUE(QDir::setCurrent("/proc"));
  EXPECT_EQ(FileDialogs::StartFileName(QString()).toStdString(), QDir::homePath().toStdString());
  ASSERT_TRUE(QDir::setCurrent(working));
}

TEST_F(FileCommandsTest, CloseOffersToSaveAndClearsFileAndModelPanel) {
  StartWithChangedModel();
  window->CurrentFileName = Path("kept.dx");
  messages.clear();
  answers = {Global::IdNo};
  window->mnuFileClose_Click();
  ASSERT_EQ(Prompts(), std::vector<QString>{"Save parameter changes to file?"});
  EXPECT_EQ(messages[0].Buttons, 36);
  EXPECT_FALSE(QFile::exists(Path("kept.dx")));
  EXPECT_EQ(window->StatusPanelText(2), "");
  EXPECT_TRUE(window->CurrentFileName.isEmpty());
  EXPECT_EQ(window->windowTitle(), "Dravix");
}

TEST_F(FileCommandsTest, CloseClosesTheParametersWindow) {
  StartWithChangedModel();
  window->mnuToolsParams_Click();
  ASSERT_NE(window->ParametersWindow(), nullptr);
  answers = {Global::IdNo};
  window->mnuFileClose_Click();
  EXPECT_EQ(window->ParametersWindow(), nullptr);
}

TEST_F(FileCommandsTest, CaptionShowsTheFileNameFirst) {
  Start();
  const std::vector<std::pair<QString, QString>> cases{
      {"", "Dravix"},
      {"/home/u/plant 3.dx", "plant 3.dx - Dravix"},
      {"nofolder.dx", "nofolder.dx - Dravix"},
      {"/home/u/", " - Dravix"},
  };
  for (const auto& [path, caption] : cases) {
    window->CurrentFileName = path;
    window->UpdateCaption();
    EXPECT_EQ(window->windowTitle(), caption) << path.toStdString();
  }
}

TEST_F(FileCommandsTest, ExitOfflineAsksOnlyToSaveThenStoresSettingsAndCloses) {
  StartWithChangedModel();
  window->show();
  window->CommPort = 7;
  messages.clear();
  answers = {Global::IdNo};
  window->mnuFileExit_Click();
  EXPECT_EQ(Prompts(), std::vector<QString>{"Save parameter changes to file?"});
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Stored("Options", "CommPort"), "7");
}

TEST_F(FileCommandsTest, CloseBoxTakesTheExitPathAndARefusalKeepsTheProgramOnline) {
  SimProcess sim({"--model", "2"}, 1);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  StartWithChangedModel(2);
  window->show();
  GoOnline();
  const int16_t tag = WritableTag(window->DX, WritableTag(window->DX) + 1);
  window->DX.SetParamValue(tag, window->DX.ParamValue(tag) + 1);
  ASSERT_TRUE(window->DX.DXChangesNeedSaving());
  // The edit has reached the controller (a close asked while it is on its way waits for it).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->DX.ParamWritePending(tag); }, 30000));

  messages.clear();
  answers = {Global::IdNo};
  EXPECT_FALSE(window->close());
  ASSERT_EQ(Prompts(),
            std::vector<QString>{"Changes in the Dravix have not been saved!\r\n\r\nGo offline?"});
  EXPECT_EQ(messages[0].Buttons, 36);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Mbaxp1()->PortOpen());
  EXPECT_EQ(Stored("Options", "CommPort"), "<absent>");

  messages.clear();
  answers = {Global::IdYes, Global::IdNo};
  EXPECT_TRUE(window->close());
  EXPECT_EQ(Prompts(),
            (std::vector<QString>{"Changes in the Dravix have not been saved!\r\n\r\nGo offline?",
                                  "Save parameter changes to file?"}));
  EXPECT_FALSE(window->Mbaxp1()->PortOpen());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Stored("Options", "CommPort"), "1");
}

}  // namespace
