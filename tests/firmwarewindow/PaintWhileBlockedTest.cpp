// What the user sees while the window waits for the device. The bootloader and Modbus calls
// block the thread without running the event queue, so every status text, button state and
// progress-bar change must be painted before the request that follows it goes on the wire.
// The device here is a peer on a pty inside the test: it logs each request it receives into
// the same ordered log in which the window's paints are logged, so the log shows what was on
// the screen while the window waited for each answer.
#include <QLabel>
#include <QPaintEvent>
#include <QProgressBar>
#include <QtTest/QTest>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/PicBootFrame.h"
#include "sim/BootloaderDevice.h"
#include "tests/firmwarewindow/FirmwareWindowFixture.h"
#include "tests/support/LinkTurnaround.h"

namespace {
using namespace FirmwareWindowTesting;

// Paints (from the window's thread) and requests (from the peer's thread), in their order.
class ScreenAndWire {
 public:
  void Add(const QString& entry) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.push_back(entry);
  }
  std::vector<QString> Entries() {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<QString> entries_;
};

// The device on a pty as COM1: a bootloader that answers, or none (silent to everything).
// Each bootloader packet is logged as "request <command>", any other traffic (Modbus) as
// "modbus", before an answer goes back.
class Peer {
 public:
  Peer(ScreenAndWire& log, std::optional<BootloaderOptions> bootloader) : log_(log) {
    if (bootloader) device_.emplace(*bootloader);
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    // The slave stays open here too, so the line never hangs up between the program's opens.
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) return;
    hadCom1_ = qEnvironmentVariableIsSet("DRAVIX_COM1");
    oldCom1_ = qgetenv("DRAVIX_COM1");
    qputenv("DRAVIX_COM1", name);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Peer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) {
      ::close(master_);
      ::close(slave_);
      if (hadCom1_) qputenv("DRAVIX_COM1", oldCom1_);
      else qunsetenv("DRAVIX_COM1");
    }
  }
  bool Open() const { return master_ >= 0; }

 private:
  void Serve() {
    PicBootFrame::Decoder decoder;
    uint8_t buffer[1024];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      for (ssize_t i = 0; i < n; ++i) {
        if (!inFrame_ && buffer[i] != PicBootFrame::STX) {
          if (!modbusLogged_) log_.Add(QStringLiteral("modbus"));
          modbusLogged_ = true;  // one entry per burst
          continue;
        }
        inFrame_ = true;
        const auto event = decoder.Feed(buffer[i]);
        if (event != PicBootFrame::Decoder::Event::None) {
          inFrame_ = false;
          if (event == PicBootFrame::Decoder::Event::Packet && !decoder.Payload().empty())
            log_.Add(QStringLiteral("request %1").arg(decoder.Payload()[0]));
        }
      }
      modbusLogged_ = false;
      if (!device_) continue;
      const std::vector<uint8_t> reply = device_->Receive(buffer, size_t(n));
      if (!reply.empty()) (void)!::write(master_, reply.data(), reply.size());
    }
  }

  ScreenAndWire& log_;
  std::optional<BootloaderDevice> device_;
  int master_ = -1;
  int slave_ = -1;
  QByteArray oldCom1_;
  bool hadCom1_ = false;
  bool inFrame_ = false;
  bool modbusLogged_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Logs the paints the user sees: status panel 1 with its text, the two upgrade buttons with
// their state, the progress bar shown, and the window painting the bar's place once hidden.
class PaintLog : public QObject {
 public:
  PaintLog(FormUpgradeFirmware& w, ScreenAndWire& log) : w_(w), log_(log) {
    status_ = w.StatusBar1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(0);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             status_, w.CommandUpgradeFirmware, w.CommandClose, w.ProgressBar1, &w})
      widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (watched == status_) {
      log_.Add(QStringLiteral("status: ") + status_->text());
    } else if (auto* b = qobject_cast<QPushButton*>(watched)) {
      log_.Add(b->objectName() + (b->isEnabled() ? QStringLiteral(": on") : QStringLiteral(": off")));
    } else if (watched == w_.ProgressBar1) {
      log_.Add(QStringLiteral("bar: shown"));
    } else if (watched == &w_ && w_.ProgressBar1->isHidden() &&
               static_cast<QPaintEvent*>(event)->region().intersects(w_.ProgressBar1->geometry())) {
      log_.Add(QStringLiteral("bar: hidden"));
    }
    return false;
  }

 private:
  FormUpgradeFirmware& w_;
  ScreenAndWire& log_;
  QLabel* status_ = nullptr;
};

using Log = std::vector<QString>;

// Index of the first entry equal to what in [from, to), or -1.
int Find(const Log& log, const QString& what, int from = 0, int to = -1) {
  if (to < 0) to = int(log.size());
  for (int i = std::max(from, 0); i < to; ++i)
    if (log[size_t(i)] == what) return i;
  return -1;
}
// Index of the n-th (from 1) entry equal to what, or -1.
int FindNth(const Log& log, const QString& what, int n) {
  int at = -1;
  for (int i = 0; i < n; ++i)
    if ((at = Find(log, what, at + 1)) < 0) return -1;
  return at;
}
int FindLast(const Log& log, const QString& what, int before) {
  for (int i = before - 1; i >= 0; --i)
    if (log[size_t(i)] == what) return i;
  return -1;
}

// The entries up to and a little past index at, for a failure message.
std::string Show(const Log& log, int at) {
  std::string out;
  const int last = std::min(at + 3, int(log.size()) - 1);
  for (int i = std::max(0, at - 30); i <= last; ++i)
    out += "\n  " + std::to_string(i) + " " + log[size_t(i)].toStdString();
  return out;
}

class PaintWhileBlocked : public FirmwareWindowTest {
 protected:
  FormUpgradeFirmware& OpenShown() {
    FormUpgradeFirmware& w = OpenForm();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  ScreenAndWire screen;
};

// A controller in its application: the bootloader is silent for its four tries, then the
// boot-mode entry's Modbus request goes unanswered as well.
TEST_F(PaintWhileBlocked, ASilentDeviceShowsWhatTheUpgradeWaitsFor) {
  const LinkTurnaround::ProgramTurnaround turnaround;  // the boot-mode request times out
  Peer peer(screen, std::nullopt);
  ASSERT_TRUE(peer.Open());
  FormUpgradeFirmware& w = OpenShown();
  PaintLog paints(w, screen);
  w.CommandUpgradeFirmware->click();
  const Log log = screen.Entries();

  const int firstRequest = Find(log, "request 0");
  ASSERT_GE(firstRequest, 0) << Show(log, int(log.size()) - 1);
  for (const char* shown :
       {"status: Searching for device...", "CommandUpgradeFirmware: off", "CommandClose: off"})
    EXPECT_GE(Find(log, shown, 0, firstRequest), 0) << shown << Show(log, firstRequest);

  const int modbus = Find(log, "modbus");
  ASSERT_GE(modbus, 0) << Show(log, int(log.size()) - 1);
  EXPECT_GE(Find(log, "status: Placing device in boot mode...",
                 FindLast(log, "request 0", modbus), modbus),
            0)
      << Show(log, modbus);
  EXPECT_EQ(Prompts().back(), "Error connecting to bootloader.  Aborting upgrade!");
  EXPECT_TRUE(w.CommandUpgradeFirmware->isEnabled());
}

// A bootloader that answers: each step's outcome is on the screen while the next request
// waits for its answer, and the progress bar is gone once the write has ended.
TEST_F(PaintWhileBlocked, EachStepsTextIsShownWhileTheNextRequestWaits) {
  BootloaderOptions options;
  options.startInBootMode = true;
  options.firmwareModel = 1;
  Peer peer(screen, options);
  ASSERT_TRUE(peer.Open());
  FormUpgradeFirmware& w = OpenShown();
  PaintLog paints(w, screen);
  w.CommandUpgradeFirmware->click();
  ASSERT_EQ(Status(), "Run mode is set...");
  EXPECT_TRUE(messages.empty());
  const Log log = screen.Entries();

  const int connect = Find(log, "request 0");
  ASSERT_GE(connect, 0) << Show(log, int(log.size()) - 1);
  for (const char* shown :
       {"status: Searching for device...", "CommandUpgradeFirmware: off", "CommandClose: off"})
    EXPECT_GE(Find(log, shown, 0, connect), 0) << shown << Show(log, connect);

  // The upgrade reads the version once more after the connect step has found the device.
  const int version = FindNth(log, "request 0", 2);
  ASSERT_GE(version, 0) << Show(log, connect);
  EXPECT_GE(Find(log, "status: Device found...", connect, version), 0) << Show(log, version);

  // The last verification, then the run-mode marker, then the reset.
  const int runMode = Find(log, "request 5");
  ASSERT_GE(runMode, 0) << Show(log, int(log.size()) - 1);
  const int lastVerify = FindLast(log, "request 1", runMode);
  ASSERT_GE(lastVerify, 0) << Show(log, runMode);
  for (const char* shown : {"status: Finished operation...", "bar: hidden"})
    EXPECT_GE(Find(log, shown, lastVerify, runMode), 0) << shown << Show(log, runMode);
  const int reset = Find(log, "request 0", runMode);
  ASSERT_GE(reset, 0) << Show(log, int(log.size()) - 1);
  EXPECT_GE(Find(log, "status: Run mode is set...", runMode, reset), 0) << Show(log, reset);
}

}  // namespace
