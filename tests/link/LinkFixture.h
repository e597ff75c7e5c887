#pragma once
// Fixture of the link tests: the real main window on the offscreen platform over the
// build's Presets.dx, the controller simulator on a pty as COM1, every message box recorded
// and answered from a script, and the read/write question answered by clicking its button.
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mainwindow/FormReadWritePrompt.h"
#include "mainwindow/MDIFormMain.h"
#include "model/Global.h"
#include "platform/Mbaxp.h"
#include "platform/SettingsStore.h"
#include "tests/support/SimProcess.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Wait.h"

namespace LinkTesting {

using namespace std::chrono_literals;

using Wait::Pump;
using Wait::PumpUntil;
using Wait::SleepUntil;

// One request of a master of the test's own to the simulator, while the main window does not
// hold the port: the write of value to reg (when value is set) or the read of reg. The
// register's word afterwards, -1 when the request failed.
inline int32_t DeviceRegisterRequest(int16_t reg, std::optional<int16_t> value, int16_t slave = 1) {
  Mbaxp m;
  m.SetComPort(1);
  m.SetBaudRate(8);
  m.SetParity(0);
  m.SetStopBits(1);
  m.SetDataBits(1);
  if (!m.OpenPort()) return -1;
  bool done = false, ok = false;
  QObject::connect(&m, &Mbaxp::RequestComplete, [&](int16_t) { done = ok = true; });
  QObject::connect(&m, &Mbaxp::RequestError, [&](int16_t, int16_t) { done = true; });
  bool defined = false;
  if (value) {
    m.SetRegisterValue(1, 0, *value);
    defined = m.DefineWriteRequest(1, slave, reg, 1000);
  } else {
    defined = m.DefineReadRequest(1, slave, reg, 1, 1000);
  }
  if (!defined || !m.ExecuteRequest(1)) return -1;
  PumpUntil([&] { return done; });
  const int32_t word = ok ? int32_t(uint16_t(m.RegisterValue(1, 0))) : -1;
  m.ClosePort();
  return word;
}

// Writes one register of the simulator before the main window opens the port (the
// controller's read-only identification words included, as a device with other firmware
// would report them).
inline bool WriteDeviceRegister(int16_t reg, int16_t value, int16_t slave = 1) {
  return DeviceRegisterRequest(reg, value, slave) >= 0;
}

// Reads one register of the simulator while the main window does not hold the port; -1 when
// the read failed.
inline int32_t ReadDeviceRegister(int16_t reg, int16_t slave = 1) {
  return DeviceRegisterRequest(reg, std::nullopt, slave);
}

class LinkTest : public ::testing::Test, public MessageScript {
 protected:
  void SetUp() override {
    QFile::remove(SettingsStore::FilePath(MDIFormMain::SettingsAppName()));
    Install();
  }

  void TearDown() override {
    onShown = nullptr;  // it may read the test body's locals, which are gone by now
    delete questionAnswerer_.data();
    window.reset();
    sim.reset();
    Restore();
  }

  // The simulator as COM1 with these options; false (and a failure) when it did not start.
  bool StartSim(const QStringList& options) {
    sim = std::make_unique<SimProcess>(options, 1);
    const bool running = sim->Running();
    EXPECT_TRUE(running) << sim->Log().toStdString();
    return running;
  }

  MDIFormMain& StartWindow() {
    window = std::make_unique<MDIFormMain>(TestPaths::PresetsFile());
    window->MDIForm_Load(QString());
    // Connected after the window's own handlers, so an outcome is seen once handled.
    QObject::connect(window->Mbaxp1(), &Mbaxp::RequestComplete,
                     [this](int16_t id) { outcomes.push_back({id, 0, CommStatus()}); });
    QObject::connect(window->Mbaxp1(), &Mbaxp::RequestError,
                     [this](int16_t id, int16_t code) {
                       outcomes.push_back({id, code, CommStatus()});
                     });
    return *window;
  }

  ClassDravix& DX() { return window->DX; }

  // Answers the next read/write question, asked within the limit, by clicking the button
  // with this key; a button that cannot be pressed leaves the question open, and Cancel then
  // ends it.
  void AnswerQuestion(const QString& key, std::chrono::milliseconds limit = 30s) {
    questionAsked = false;
    delete questionAnswerer_.data();
    auto* timer = new QTimer;
    questionAnswerer_ = timer;
    timer->setInterval(5);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QObject::connect(timer, &QTimer::timeout, [this, timer, key, deadline] {
      if (std::chrono::steady_clock::now() > deadline) {
        timer->stop();
        timer->deleteLater();
        return;
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* prompt = qobject_cast<FormReadWritePrompt*>(w);
        if (!prompt || !prompt->isVisible()) continue;
        questionAsked = true;
        writeOffered = prompt->Button(QStringLiteral("Write"))->isEnabled();
        prompt->Button(key)->click();
        if (prompt->isVisible()) prompt->Button(QStringLiteral("Cancel"))->click();
        timer->stop();
        timer->deleteLater();
        return;
      }
    });
    timer->start();
  }

  // Tools > Online with the question answered by key.
  void GoOnline(const QString& key = QStringLiteral("Read")) {
    AnswerQuestion(key);
    window->mnuToolsOnline_Click();
  }

  // Waits for n more completed requests.
  bool WaitCompletions(int n) {
    const int32_t target = window->ValidResponseCount + n;
    return PumpUntil([&] { return window->ValidResponseCount >= target; });
  }

  // Online, identified and every block of the plan polled at least once.
  bool WaitPolling() {
    if (!PumpUntil([&] {
          return DX().Model() != 0 && window->DX.Scanlist().NumberOfReadScans() > 0 &&
                 !DX().WriteAllPending();
        }))
      return false;
    return WaitRefresh();
  }

  // Every block of the plan completed once more after now.
  bool WaitRefresh() {
    const size_t from = outcomes.size();
    return PumpUntil([&] {
      const int16_t n = DX().Scanlist().NumberOfReadScans();
      if (n == 0) return false;
      std::vector<bool> seen(size_t(n), false);
      for (size_t i = from; i < outcomes.size(); ++i) {
        const int block = outcomes[i].id - 7;
        if (outcomes[i].code == 0 && block >= 0 && block < n) seen[size_t(block)] = true;
      }
      return std::find(seen.begin(), seen.end(), false) == seen.end();
    });
  }

  // Waits for the outcome of request id after now; its code (0 completed), -1 for none.
  int16_t WaitOutcome(int16_t id, size_t from) {
    int16_t code = -1;
    PumpUntil([&] {
      for (size_t i = from; i < outcomes.size(); ++i)
        if (outcomes[i].id == id) {
          code = outcomes[i].code;
          return true;
        }
      return false;
    });
    return code;
  }

  // Stores a value in the model without sending it, as a file load would.
  void StoreOnly(int16_t tag, int32_t value) {
    const bool all = DX().WriteAllPending();
    DX().SetWriteAllPending(true);
    DX().SetParamValue(tag, value);
    DX().SetWriteAllPending(all);
  }

  QString CommStatus() const { return window->StatusPanelText(1); }

  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<MDIFormMain> window;
  struct Outcome {
    int16_t id;
    int16_t code;    // 0 for a completion
    QString status;  // the link status panel once the window handled it
  };
  std::vector<Outcome> outcomes;
  bool questionAsked = false;
  bool writeOffered = false;

 private:
  QPointer<QTimer> questionAnswerer_;
};

}  // namespace LinkTesting
