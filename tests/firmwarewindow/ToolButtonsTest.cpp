// The tool panel against dravix-sim's bootloader on a pty: connect and disconnect with the
// button-state table, the device read, erase and write with their status texts, Run App with
// its two questions, the HEX and data-file buttons, and the locks while an operation runs.
#include <QProgressBar>

#include "firmware/HexFileAccess.h"
#include "tests/firmwarewindow/FirmwareWindowFixture.h"

namespace {
using namespace FirmwareWindowTesting;

struct Buttons {
  bool tools, enterBootMode, upgradeAndClose;
  bool operator==(const Buttons&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Buttons& b) {
  return o << "{tools " << b.tools << ", boot mode " << b.enterBootMode << ", upgrade/close "
           << b.upgradeAndClose << "}";
}

Buttons States(const FormUpgradeFirmware& w) {
  const bool tools = w.CommandRead->isEnabled();
  for (QPushButton* b : {w.CommandErase, w.CommandWrite, w.CommandRunApp, w.CommandAbort})
    EXPECT_EQ(b->isEnabled(), tools) << b->objectName().toStdString();
  EXPECT_EQ(w.CommandClose->isEnabled(), w.CommandUpgradeFirmware->isEnabled());
  for (QPushButton* b : {w.CommandConnect, w.CommandDisconnect, w.CommandOpenHexFile,
                         w.CommandSaveHexFile, w.CommandEraseFiles, w.CommandViewDataFiles})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  return {tools, w.CommandEnterBootMode->isEnabled(), w.CommandUpgradeFirmware->isEnabled()};
}

int LineCount(const QString& path) { return int(McpDataFile::SplitLines(ReadFile(path)).size()); }

void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

TEST_F(FirmwareWindowTest, ConnectAndDisconnectFollowTheButtonTable) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--boot-version", "1.1"}));
  FormUpgradeFirmware& w = OpenForm();
  EXPECT_EQ(States(w), (Buttons{false, true, true}));

  w.CommandConnect->click();
  EXPECT_EQ(Status(), "Device found...");
  EXPECT_EQ(w.StatusPanelText(2), "V1.1");
  EXPECT_EQ(w.StatusPanelText(3), "PIC18F2525");
  EXPECT_TRUE(PortOpen());
  EXPECT_EQ(States(w), (Buttons{true, false, true}));

  w.CommandConnect->click();  // the open port is used again
  EXPECT_EQ(Status(), "Device found...");

  w.CommandDisconnect->click();
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(Status(), "Not connected...");
  EXPECT_EQ(w.StatusPanelText(2), " ");
  EXPECT_EQ(w.StatusPanelText(3), " ");
  EXPECT_EQ(States(w), (Buttons{false, true, true}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FirmwareWindowTest, ConnectWithoutABootloaderChangesNoButton) {
  struct Case {
    const char* name;
    QStringList sim;  // empty: no simulator, COM1 names no device
    QString status;
  };
  const Case cases[] = {
      {"controller in its application", {"--model", "2"}, "Not connected..."},
      {"port that does not exist", {}, "Failed to open port..."},
  };
  for (const Case& c : cases) {
    sim.reset();
    form.reset();
    if (!c.sim.isEmpty()) ASSERT_TRUE(StartSim(c.sim));
    else qputenv("DRAVIX_COM1", "/nonexistent/ttyDRAVIX");
    FormUpgradeFirmware& w = OpenForm();
    w.CommandConnect->click();
    EXPECT_EQ(Status(), c.status) << c.name;
    EXPECT_FALSE(PortOpen()) << c.name;
    EXPECT_EQ(States(w), (Buttons{false, true, true})) << c.name;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(FirmwareWindowTest, ReadDeviceReadsTheFourMemoriesAndGoesOnAfterAFailedStep) {
  // Packets: 1 the version; 2 to 5 the first program-memory read and its three retries.
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--boot-drop-packets", "2,3,4,5"}));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  w.CommandRead->click();
  EXPECT_EQ(Status(), "Finished operation...");  // the last step's outcome
  EXPECT_EQ(LineCount(DataFile("PROGMEM.MCP")), 0);
  EXPECT_EQ(LineCount(DataFile("EEDATA.MCP")), 64);
  EXPECT_EQ(LineCount(DataFile("CONFIG.MCP")), 1);
  EXPECT_EQ(LineCount(DataFile("USERID.MCP")), 1);
  EXPECT_TRUE(ReadFile(DataFile("CONFIG.MCP")).startsWith("300000 00 02 1F 1E"));

  w.CommandRead->click();  // the whole device this time
  EXPECT_EQ(Status(), "Finished operation...");
  EXPECT_EQ(LineCount(DataFile("PROGMEM.MCP")), (0xC000 - 0x800) / 16);
  EXPECT_FALSE(w.ProgressBar1->isVisible());
}

TEST_F(FirmwareWindowTest, AbortDuringTheEepromReadSkipsConfigurationAndUserId) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--pace"}));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  WriteText(DataFile("CONFIG.MCP"), "kept\r\n");
  WriteText(DataFile("USERID.MCP"), "kept\r\n");
  bool progressMoved = false;
  QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged,
                   [&](int v) { progressMoved = progressMoved || v > 0x800; });
  // The EEPROM read's first packet reports "Reading: 128".
  When([this] { return Status() == "Reading: 128"; }, [&w] { w.CommandAbort->click(); });
  w.CommandRead->click();
  EXPECT_EQ(Status(), "Operation aborted...");
  EXPECT_TRUE(progressMoved);
  EXPECT_EQ(ReadFile(DataFile("CONFIG.MCP")), "kept\r\n");
  EXPECT_EQ(ReadFile(DataFile("USERID.MCP")), "kept\r\n");
  EXPECT_LT(LineCount(DataFile("EEDATA.MCP")), 64);
}

TEST_F(FirmwareWindowTest, EraseAndWriteReportTheirOutcomes) {
  // The bootloader answers the version, then falls silent: the erase fails.
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--boot-silent-after", "1"}));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  w.CommandErase->click();
  EXPECT_EQ(Status(), "Failed to write device...");

  // A write whose read-back differs at 0x900.
  sim.reset();
  w.CommandDisconnect->click();
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--boot-verify-mismatch", "0x905"}));
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  fileAnswers = {Image("F70401.hex")};
  w.CommandOpenHexFile->click();
  ASSERT_EQ(Status(), "HEX file imported...");
  w.CommandErase->click();
  EXPECT_EQ(Status(), "Finished operation...");
  w.CommandWrite->click();
  EXPECT_EQ(Status(), "Verify error received...");
  EXPECT_EQ(viewed, std::vector<QString>({DataFile("ERROR.MCP")}));
  const QByteArray errors = ReadFile(DataFile("ERROR.MCP"));
  EXPECT_TRUE(errors.startsWith("000900 ")) << errors.toStdString();
  EXPECT_EQ(LineCount(DataFile("ERROR.MCP")), 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(FirmwareWindowTest, RunAppAsksTwiceAndEndsDisconnected) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start"}));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");

  answers = {Global::IdNo};
  w.CommandRunApp->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt,
            "Disabling the bootloader will lock out boot mode. Be sure to have re-entry\r\n"
            "code within your firmware to use the bootloader in the future.\r\n\r\n"
            "Do you want to continue?");
  EXPECT_EQ(messages[0].Buttons, 4);
  EXPECT_EQ(messages[0].Title, "Disable Bootloader...");
  EXPECT_EQ(Status(), "Device found...");

  answers = {Global::IdYes, Global::IdNo};
  w.CommandRunApp->click();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].Prompt, "Reset processor?");
  EXPECT_EQ(messages[2].Buttons, 4);
  EXPECT_EQ(messages[2].Title, "Reset processor...");
  EXPECT_EQ(Status(), "Run mode is set...");
  EXPECT_TRUE(PortOpen());
  EXPECT_EQ(States(w), (Buttons{true, false, true}));
  EXPECT_EQ(sim->Stats()["boot_mode"], 1);

  answers = {Global::IdYes, Global::IdYes};
  w.CommandRunApp->click();
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(Status(), "Not connected...");
  EXPECT_EQ(States(w), (Buttons{false, true, true}));
  EXPECT_TRUE(PumpUntil([this] { return sim->Stats()["boot_mode"] == 0; }, 10s));
}

TEST_F(FirmwareWindowTest, HexAndDataFileButtons) {
  FormUpgradeFirmware& w = OpenForm();
  const QString before = Status();

  // Open: cancelled changes nothing; an invalid file and a valid one.
  fileAnswers = {""};
  w.CommandOpenHexFile->click();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].kind, HexFileDialogs::Kind::Open);
  EXPECT_EQ(dialogs[0].title, "Open HEX File");
  EXPECT_EQ(dialogs[0].start, "");
  EXPECT_EQ(Status(), before);
  QTemporaryDir dir;
  const QString invalid = dir.filePath("bad.hex");
  WriteText(invalid, ":10080000FF\r\n");
  fileAnswers = {invalid};
  w.CommandOpenHexFile->click();
  EXPECT_EQ(Status(), "Invalid HEX file...");
  EXPECT_EQ(BootLinkSettings::LastImportPath, invalid);
  fileAnswers = {Image("F70403.hex")};
  w.CommandOpenHexFile->click();
  EXPECT_EQ(Status(), "HEX file imported...");
  EXPECT_TRUE(ReadFile(DataFile("PROGMEM.MCP")).startsWith("000800 44 52 41 56 49 58"));

  // Save: exported as the data files hold them; cancelled says nothing.
  const QString exported = dir.filePath("out.hex");
  fileAnswers = {exported};
  w.CommandSaveHexFile->click();
  EXPECT_EQ(dialogs.back().title, "Save HEX File");
  EXPECT_EQ(dialogs.back().kind, HexFileDialogs::Kind::Save);
  EXPECT_EQ(Status(), "HEX file exported...");
  EXPECT_EQ(HexFileAccess::ValidateHexFile(exported), HexFileAccess::HexOk);
  fileAnswers = {""};
  w.CommandSaveHexFile->click();
  EXPECT_EQ(Status(), "HEX file exported...");

  // Erase Files: four empty files; then Save writes the end record alone.
  w.CommandEraseFiles->click();
  for (const char* name : {"PROGMEM.MCP", "EEDATA.MCP", "USERID.MCP", "CONFIG.MCP"}) {
    EXPECT_TRUE(QFile::exists(DataFile(name))) << name;
    EXPECT_EQ(QFileInfo(DataFile(name)).size(), 0) << name;
  }
  fileAnswers = {exported};
  w.CommandSaveHexFile->click();
  EXPECT_EQ(ReadFile(exported), ":00000001FF\r\n");
  // A file that cannot be written is not reported as exported.
  fileAnswers = {dir.filePath("no/such/folder/out.hex")};
  w.CommandSaveHexFile->click();
  EXPECT_EQ(Status(), "Failed to export HEX file...");
  // The dialogs open in the folder of the HEX file last used, but never in a folder whose
  // files can block for good when a dialog reads them.
  EXPECT_EQ(dialogs.back().start, dir.path());
  fileAnswers = {"/proc/dravix-out.hex"};
  w.CommandSaveHexFile->click();
  EXPECT_EQ(Status(), "Failed to export HEX file...");
  fileAnswers = {""};
  w.CommandSaveHexFile->click();
  EXPECT_EQ(dialogs.back().start, QDir::homePath());
  w.CommandOpenHexFile->click();
  EXPECT_EQ(dialogs.back().start, QFileInfo(Image("F70403.hex")).absolutePath());

  // View Files: the viewer once per file, in its order; a viewer that does not start stops it.
  w.CommandViewDataFiles->click();
  EXPECT_EQ(viewed, std::vector<QString>({DataFile("PROGMEM.MCP"), DataFile("EEDATA.MCP"),
                                          DataFile("CONFIG.MCP"), DataFile("USERID.MCP")}));
  viewed.clear();
  viewerStarts = false;
  w.CommandViewDataFiles->click();
  EXPECT_EQ(viewed.size(), 1u);
  EXPECT_EQ(Status(), "No text viewer could be started...");
  EXPECT_TRUE(messages.empty());
}

// A data folder that cannot be written: the import, the read and Erase Files say so.
TEST_F(FirmwareWindowTest, UnwritableDataFolderIsReported) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start"}));
  const QString folder = McpDataFile::Folder();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  WriteText(folder, "a file where the folder belongs");  // even root cannot write into it
  FormUpgradeFirmware& w = OpenForm();
  const QString expected = "Cannot write the data files in " + folder + "...";
  fileAnswers = {Image("F70401.hex")};
  w.CommandOpenHexFile->click();
  EXPECT_EQ(Status(), expected);
  w.CommandEraseFiles->click();
  EXPECT_EQ(Status(), expected);
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  w.CommandRead->click();
  EXPECT_EQ(Status(), expected);
  w.CommandWrite->click();
  EXPECT_EQ(Status(), expected);
  QFile::remove(folder);
}

// While a range operation runs, the other device, HEX and data-file buttons start nothing;
// Abort ends it, and the buttons work again afterwards.
TEST_F(FirmwareWindowTest, ButtonsStartNothingWhileAnOperationRuns) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--pace"}));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  QTemporaryDir dir;
  WriteText(DataFile("CONFIG.MCP"), "kept\r\n");
  bool tried = false;
  QString statusDuring;
  When([this] { return Status().startsWith("Reading: "); }, [&] {
    tried = true;
    fileAnswers = {Image("F70401.hex"), dir.filePath("out.hex")};
    for (QPushButton* b :
         {w.CommandErase, w.CommandWrite, w.CommandRead, w.CommandConnect, w.CommandDisconnect,
          w.CommandOpenHexFile, w.CommandSaveHexFile, w.CommandEraseFiles,
          w.CommandViewDataFiles, w.CommandEnterBootMode, w.CommandRunApp,
          w.CommandUpgradeFirmware})
      b->click();
    statusDuring = Status();
    w.CommandAbort->click();
  });
  w.CommandRead->click();
  ASSERT_TRUE(tried);
  EXPECT_TRUE(statusDuring.startsWith("Reading: ")) << statusDuring.toStdString();
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(viewed.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(fileAnswers.size(), 2u);
  EXPECT_EQ(Status(), "Operation aborted...");
  EXPECT_TRUE(PortOpen());
  EXPECT_EQ(ReadFile(DataFile("CONFIG.MCP")), "kept\r\n");
  EXPECT_FALSE(w.OperationRunning());

  w.CommandEraseFiles->click();
  EXPECT_EQ(QFileInfo(DataFile("CONFIG.MCP")).size(), 0);
}

// Closing the window (close box or Esc) while an operation runs aborts it and closes the
// window once it has ended, never under it.
TEST_F(FirmwareWindowTest, ClosingWhileAnOperationRunsEndsItFirst) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--pace"}));
  FormUpgradeFirmware& w = OpenForm();
  w.CommandConnect->click();
  ASSERT_EQ(Status(), "Device found...");
  WriteText(DataFile("CONFIG.MCP"), "kept\r\n");
  bool visibleAfterClose = false, runningAfterClose = false;
  When([this] { return Status().startsWith("Reading: "); }, [&] {
    w.close();  // the close box
    visibleAfterClose = w.isVisible();
    runningAfterClose = w.OperationRunning();
  });
  w.CommandRead->click();
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(runningAfterClose);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(Status(), "Not connected...");
  EXPECT_FALSE(main->StatusBarSimple());
  EXPECT_EQ(ReadFile(DataFile("CONFIG.MCP")), "kept\r\n");  // the steps after the abort
}

// The desktop's opener missing from the PATH, as on a machine without xdg-utils: the real
// viewer cannot start. View Files says so in the status panel; a write with verify errors
// keeps its outcome there and names the file of the failed lines in a message.
TEST_F(FirmwareWindowTest, WithoutADesktopViewerTheOutcomeStaysShown) {
  ASSERT_TRUE(StartSim({"--model", "1", "--boot-start", "--boot-verify-mismatch", "0x905"}));
  DataFileViewer::SetLauncher({});
  QTemporaryDir emptyBin;
  struct PathRestored {
    QByteArray old = qgetenv("PATH");
    ~PathRestored() { qputenv("PATH", old); }
  } path;
  qputenv("PATH", emptyBin.path().toUtf8());
  FormUpgradeFirmware& w = OpenForm();

  w.CommandViewDataFiles->click();
  EXPECT_EQ(Status(), "No text viewer could be started...");
  EXPECT_TRUE(messages.empty());

  w.CommandConnect->click();
  fileAnswers = {Image("F70401.hex")};
  w.CommandOpenHexFile->click();
  w.CommandErase->click();
  ASSERT_EQ(Status(), "Finished operation...");
  w.CommandWrite->click();
  EXPECT_EQ(Status(), "Verify error received...");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt,
            "No text viewer could be started to show the lines that failed verification. "
            "They are in:\r\n" + DataFile("ERROR.MCP"));
  EXPECT_EQ(messages[0].Buttons, Global::MbExclamation);
  EXPECT_TRUE(ReadFile(DataFile("ERROR.MCP")).startsWith("000900 "));
}

// Without a launcher the desktop's viewer starts once per file with the file's full name as
// its only argument, whatever characters the name holds (no shell in between).
TEST_F(FirmwareWindowTest, ViewFilesStartsTheDesktopViewerWithAnArgumentList) {
  DataFileViewer::SetLauncher({});
  QTemporaryDir bin;
  const QString log = bin.filePath("log");
  QDir().mkpath(log);
  WriteText(bin.filePath("xdg-open"),
            ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + log + "/$(basename \"$1\")\"\n")
                .toUtf8());
  QFile::setPermissions(bin.filePath("xdg-open"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
  FormUpgradeFirmware& w = OpenForm();
  w.CommandViewDataFiles->click();
  const QStringList names = {"PROGMEM.MCP", "EEDATA.MCP", "CONFIG.MCP", "USERID.MCP"};
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (const QString& n : names)
          if (!ReadFile(log + "/" + n).endsWith('\n')) return false;
        return true;
      },
      20s));
  for (const QString& n : names)
    EXPECT_EQ(ReadFile(log + "/" + n), "1\n" + DataFile(n).toUtf8() + "\n") << n.toStdString();
  qputenv("PATH", oldPath);
}

}  // namespace
