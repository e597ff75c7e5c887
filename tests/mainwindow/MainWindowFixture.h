#pragma once
// Fixture of the main-window tests: a fresh settings store and desktop data folder, every
// message box recorded and answered from a script, the file and printer dialogs answered
// from a script, and the real main window on the offscreen platform over the build's
// Presets.dx.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mainwindow/FileDialogs.h"
#include "mainwindow/FormSelectModel.h"
#include "mainwindow/MDIFormMain.h"
#include "model/Global.h"
#include "platform/SettingsStore.h"
#include "tests/support/MessageScript.h"
#include "tests/support/ModalStandIn.h"
#include "tests/support/TestPaths.h"

// The answerers of OnNextModal still waiting for their dialog; the fixture ends them with
// the test, so that none answers a dialog of a later test.
inline std::vector<QPointer<QTimer>>& PendingModalAnswerers() {
  static std::vector<QPointer<QTimer>> timers;
  return timers;
}

// Runs action on the next modal dialog as soon as its modal show has started, within the
// limit. No test is left waiting on the dialog: one that the action leaves open is rejected,
// and that is a failure.
inline void OnNextModal(std::function<void(QDialog*)> action,
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog && std::chrono::steady_clock::now() < deadline) return;
    timer->stop();
    timer->deleteLater();
    if (!dialog) return;  // none came: the test's own checks tell
    action(dialog);
    if (dialog && dialog->isVisible()) {
      ADD_FAILURE() << "the answer left the dialog " << dialog->objectName().toStdString() << " open";
      dialog->reject();
    }
  });
  PendingModalAnswerers().push_back(timer);
  timer->start();
}

// Answers the next model picker (File > New) by choosing model and OK.
inline void PickModelOnNextModal(int model) {
  OnNextModal([model](QDialog* dialog) {
    auto* picker = qobject_cast<FormSelectModel*>(dialog);
    ASSERT_NE(picker, nullptr);
    picker->OptionModel[size_t(model)]->click();
    picker->CommandOK->click();
  });
}

// The main window with the Ctrl key held or not, as the test chooses.
class TestMainWindow : public MDIFormMain {
 public:
  explicit TestMainWindow(bool ctrlHeld = false)
      : MDIFormMain(TestPaths::PresetsFile()), ctrlHeld_(ctrlHeld) {}
  bool CtrlKey() const override { return ctrlHeld_; }

 private:
  bool ctrlHeld_;
};

class MainWindowTest : public ::testing::Test, public MessageScript {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::FilePath(MDIFormMain::SettingsAppName()));
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/mime")
        .removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications")
        .removeRecursively();
    ASSERT_TRUE(tempDir_.isValid());
    Install();
    previousAnswerer_ = FileDialogs::SetAnswerer(
        {[this](FileDialogs::Kind kind, const QString& start) -> std::optional<QString> {
           dialogs.push_back(kind);
           dialogStarts.push_back(start);
           ModalStandIn::RunWhileShown();
           if (fileAnswers.empty()) return std::nullopt;
           const QString answer = fileAnswers.front();
           fileAnswers.pop_front();
           if (answer.isEmpty()) return std::nullopt;
           return answer;
         },
         [this](QPrinter& printer) -> std::optional<int> {
           printerDialogs++;
           ModalStandIn::RunWhileShown();
           if (!printerCopies) return std::nullopt;
           printer.setOutputFormat(QPrinter::PdfFormat);
           printer.setOutputFileName(PdfPath());
           return printerCopies;
         }});
  }

  void TearDown() override {
    for (const QPointer<QTimer>& timer : PendingModalAnswerers()) delete timer.data();
    PendingModalAnswerers().clear();
    window.reset();
    Restore();
    FileDialogs::SetAnswerer(previousAnswerer_);
  }

  // Starts the program's main window with the argument text.
  TestMainWindow& Start(const QString& commandLine = QString(), bool ctrlHeld = false) {
    window = std::make_unique<TestMainWindow>(ctrlHeld);
    window->MDIForm_Load(commandLine);
    return *window;
  }

  // Opens the link on COM1 (the simulator's pty) without the read/write question.
  void GoOnline() {
    bool readFlag = true;
    window->GoOnline(readFlag);
    ASSERT_TRUE(window->Mbaxp1()->PortOpen());
  }

  void Store(const QString& section, const QString& key, const QString& value) {
    SettingsStore::SaveSetting(MDIFormMain::SettingsAppName(), section, key, value);
  }
  QString Stored(const QString& section, const QString& key) {
    return SettingsStore::GetSetting(MDIFormMain::SettingsAppName(), section, key, "<absent>");
  }

  QString Path(const QString& name) const { return tempDir_.filePath(name); }
  QString PdfPath() const { return Path("report.pdf"); }

  // A parameter file of the model, saved through a headless model with its presets.
  QString MakeParameterFile(const QString& name, int16_t model, const QString& notes = QString()) {
    ClassDravix dx(TestPaths::PresetsFile());
    EXPECT_EQ(dx.InitParamsFromPresetsFile(model), 0);
    dx.SetFileNotes(notes);
    const QString path = Path(name);
    EXPECT_EQ(dx.SaveFile(path), 0);
    return path;
  }

  std::unique_ptr<TestMainWindow> window;
  std::vector<FileDialogs::Kind> dialogs;
  std::vector<QString> dialogStarts;  // the name each file dialog opened at
  std::deque<QString> fileAnswers;  // "" answers Cancel
  int printerDialogs = 0;
  int printerCopies = 0;

 private:
  QTemporaryDir tempDir_;
  FileDialogs::Answerer previousAnswerer_;
};
