#pragma once
// Fixture of the firmware window's tests: the real main window on the offscreen platform with
// its FirmwareHost, the real firmware window over it, dravix-sim on a pty as COM1, every
// message box recorded and answered from a script, the HEX dialogs answered from a script
// and the text viewer's starts recorded.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "firmware/BootComm.h"
#include "firmware/BootLinkSettings.h"
#include "firmware/DataFileViewer.h"
#include "firmware/FormUpgradeFirmware.h"
#include "firmware/HexFileDialogs.h"
#include "firmware/McpDataFile.h"
#include "mainwindow/FormSelectModel.h"
#include "mainwindow/MainWindowFirmwareHost.h"
#include "model/Global.h"
#include "platform/SettingsStore.h"
#include "tests/link/LinkFixture.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/SimProcess.h"
#include "tests/support/MessageScript.h"
#include "tests/support/ModalStandIn.h"
#include "tests/support/TestPaths.h"

namespace FirmwareWindowTesting {

using namespace std::chrono_literals;

using LinkTesting::PumpUntil;

// Runs action once, from the event loop, as soon as cond holds (checked every few ms). The
// timer has a deadline of its own and then stops.
inline void When(std::function<bool()> cond, std::function<void()> action,
                 std::chrono::milliseconds limit = 60s) {
  auto* timer = new QTimer;
  timer->setInterval(2);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QObject::connect(timer, &QTimer::timeout, [timer, cond, action, deadline] {
    if (std::chrono::steady_clock::now() > deadline) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (!cond()) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

inline QString DataFile(const QString& name) { return McpDataFile::PathOf(name); }
inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// A sample image of the build.
inline QString Image(const QString& name) {
  return TestPaths::BinDir() + QStringLiteral("/Firmware/") + name;
}

// The main window's host with a scripted slave address per request, when the test gives one.
class ScriptedHost : public MainWindowFirmwareHost {
 public:
  using MainWindowFirmwareHost::MainWindowFirmwareHost;
  int16_t ModbusAddress() const override {
    if (addresses.empty()) return MainWindowFirmwareHost::ModbusAddress();
    const int16_t next = addresses.front();
    addresses.pop_front();
    return next;
  }
  mutable std::deque<int16_t> addresses;
};

class FirmwareWindowTest : public ::testing::Test, public MessageScript {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::FilePath(MDIFormMain::SettingsAppName()));
    // The HEX paths a window remembers for the next: empty, as at the program's start.
    BootLinkSettings::LastImportPath.clear();
    BootLinkSettings::LastExportPath.clear();
    Install();
    previousDialogs_ = HexFileDialogs::SetAnswerer(
        [this](HexFileDialogs::Kind kind, const QString& title,
               const QString& start) -> std::optional<QString> {
          dialogs.push_back({kind, title, start});
          ModalStandIn::RunWhileShown();
          if (fileAnswers.empty()) return std::nullopt;
          const QString answer = fileAnswers.front();
          fileAnswers.pop_front();
          if (answer.isEmpty()) return std::nullopt;
          return answer;
        });
    previousLauncher_ = DataFileViewer::SetLauncher([this](const QString& path) {
      viewed.push_back(path);
      return viewerStarts;
    });
  }

  void TearDown() override {
    form.reset();
    host.reset();
    main.reset();
    sim.reset();
    Restore();
    HexFileDialogs::SetAnswerer(previousDialogs_);
    DataFileViewer::SetLauncher(previousLauncher_);
  }

  // The simulator as COM1 with these options; false (and a failure) when it did not start.
  bool StartSim(const QStringList& options) {
    sim = std::make_unique<SimProcess>(options, 1);
    const bool running = sim->Running();
    EXPECT_TRUE(running) << sim->Log().toStdString();
    return running;
  }

  // The main window started as the program starts it, then the firmware window over it,
  // shown without blocking so the test drives its handlers.
  FormUpgradeFirmware& OpenForm(bool ctrlHeld = false) {
    if (!main) {
      main = std::make_unique<TestMainWindow>(ctrlHeld);
      main->MDIForm_Load(QString());
    }
    host = std::make_unique<ScriptedHost>(*main);
    form = std::make_unique<FormUpgradeFirmware>(*host, main.get());
    form->show();
    return *form;
  }

  QString Status() const { return form->StatusPanelText(1); }
  bool PortOpen() const { return BootComm::BootPortHandle > 0; }

  // Answers the next model picker: checks nothing, records which options could be chosen and
  // clicks the model's option and OK, or Cancel for model 0.
  void AnswerPicker(int16_t model) {
    pickerShown = false;
    When([] { return qobject_cast<FormSelectModel*>(QApplication::activeModalWidget()) != nullptr; },
         [this, model] {
      auto* picker = qobject_cast<FormSelectModel*>(QApplication::activeModalWidget());
      pickerShown = true;
      upgradeButtonsOffInPicker =
          !form->CommandUpgradeFirmware->isEnabled() && !form->CommandClose->isEnabled();
      pickerEnabled.clear();
      for (size_t i = 1; i < picker->OptionModel.size(); ++i)
        if (picker->OptionModel[i]->isEnabled()) pickerEnabled.push_back(int16_t(i));
      if (model > 0 && picker->OptionModel[size_t(model)]->isEnabled()) {
        picker->OptionModel[size_t(model)]->click();
        picker->CommandOK->click();
      } else {
        picker->CommandClose->click();
      }
    });
  }

  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<TestMainWindow> main;
  std::unique_ptr<ScriptedHost> host;
  std::unique_ptr<FormUpgradeFirmware> form;
  struct Dialog {
    HexFileDialogs::Kind kind;
    QString title;
    QString start;  // the folder it opens in; "" the working folder
  };
  std::vector<Dialog> dialogs;
  std::deque<QString> fileAnswers;  // "" answers Cancel
  std::vector<QString> viewed;
  bool viewerStarts = true;
  bool pickerShown = false;
  bool upgradeButtonsOffInPicker = false;
  std::vector<int16_t> pickerEnabled;

 private:
  HexFileDialogs::Answerer previousDialogs_;
  DataFileViewer::Launcher previousLauncher_;
};

}  // namespace FirmwareWindowTesting
