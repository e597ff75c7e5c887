#include "platform/Mbaxp.h"

#include "platform/MbaxpLine.h"
#include "platform/MbaxpSerial.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include <modbus/modbus.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace MbaxpLine;
using Clock = std::chrono::steady_clock;

namespace {
// Request ids 0..255: the program uses 0, 1, 3, 4, 6 and 7 + i for its scan blocks.
constexpr int kMaxRequests = 256;
constexpr int kMaxWords = 125;  // the most registers one read (03) can carry

struct Request {
  // The definition: written by the user-interface thread under the mutex, copied by the
  // worker under the mutex before a run.
  bool defined = false;
  bool write = false;
  int slave = 0;
  int reg = 0;
  int count = 0;
  int intervalMs = 0;
  bool started = false;  // repeats at its interval
  bool queued = false;   // one run asked by ExecuteRequest, not yet on the wire
  Clock::time_point due{};
  // Readable from any thread at any time.
  std::atomic<bool> busy{false};
  std::atomic<int16_t> result{0};
  std::array<std::atomic<int16_t>, kMaxWords> words{};
};
}  // namespace

struct Mbaxp::State {
  Settings settings;
  int16_t comPort = 1;
  int16_t linkOption = 0;
  int16_t lastError = 0;
  bool portOpen = false;
  QString tag;

  std::array<Request, kMaxRequests> requests;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<int> once;  // run-once requests, in the order asked
  bool stopping = false;
  int onWire = -1;
  // Raised by ClosePort: an outcome posted by an earlier session is dropped on arrival.
  std::atomic<uint64_t> session{0};
  std::atomic<bool> closing{false};  // lets the worker cut its wait for a quiet line short
  std::thread worker;
  MbaxpSerial serial;

  static bool ValidId(int id) { return id >= 0 && id < kMaxRequests; }
  int PickNext(Clock::time_point now, Clock::time_point* wakeAt);
  void Run(Mbaxp* q);
};

// The next request to put on the wire: run-once requests first, then the most overdue
// repeating read. -1 when none is due; *wakeAt is then when the next one falls due.
int Mbaxp::State::PickNext(Clock::time_point now, Clock::time_point* wakeAt) {
  if (!once.empty()) {
    const int id = once.front();
    once.pop_front();
    requests[id].queued = false;
    return id;
  }
  int best = -1;
  *wakeAt = Clock::time_point::max();
  for (int id = 0; id < kMaxRequests; ++id) {
    const Request& r = requests[id];
    if (!r.started) continue;
    if (r.due <= now && (best < 0 || r.due < requests[best].due)) best = id;
    if (r.due < *wakeAt) *wakeAt = r.due;
  }
  return best;
}

void Mbaxp::State::Run(Mbaxp* q) {
  const QPointer<Mbaxp> target(q);
  const uint64_t mySession = session.load();
  std::unique_lock lock(mutex);
  while (!stopping) {
    Clock::time_point wakeAt;
    const int id = PickNext(Clock::now(), &wakeAt);
    if (id < 0) {
      if (wakeAt == Clock::time_point::max()) {
        wake.wait(lock);
      } else {
        wake.wait_until(lock, wakeAt);
      }
      continue;
    }
    Request& r = requests[id];
    const bool write = r.write;
    const int slave = r.slave, reg = r.reg, count = r.count;
    const uint16_t value = static_cast<uint16_t>(r.words[0].load());
    r.busy = true;
    onWire = id;
    const Clock::time_point start = Clock::now();
    lock.unlock();

    uint16_t words[kMaxWords];
    const int16_t code = write ? serial.WriteRegister(slave, reg, value)
                               : serial.ReadRegisters(slave, reg, count, words);

    lock.lock();
    onWire = -1;
    if (code == kOk && !write) {
      for (int i = 0; i < count; ++i) r.words[i] = static_cast<int16_t>(words[i]);
    }
    r.result = code;
    if (r.started) r.due = start + std::chrono::milliseconds(r.intervalMs);
    QMetaObject::invokeMethod(
        q,
        [target, this, mySession, id, code] {
          if (!target || session.load() != mySession) return;
          if (code == kOk) {
            emit target->RequestComplete(static_cast<int16_t>(id));
          } else {
            emit target->RequestError(static_cast<int16_t>(id), code);
          }
        },
        Qt::QueuedConnection);
    // The outcome is queued before the request reads as idle, so a caller that sees it idle
    // and pumps the event queue once has handled that outcome.
    r.busy = r.queued;  // another run of the same id may already be asked for
    // After a bad or missing reply the line is drained before anything else goes out; the
    // run has ended already, and a close cuts the drain short, since the line's next
    // request will not come.
    lock.unlock();
    serial.DrainOwed();
    lock.lock();
  }
}

Mbaxp::Mbaxp(QObject* parent) : QObject(parent), d(std::make_unique<State>()) {}

Mbaxp::~Mbaxp() { ClosePort(); }

int16_t Mbaxp::ComPort() const { return d->comPort; }
void Mbaxp::SetComPort(int16_t port) { d->comPort = port; }
int16_t Mbaxp::BaudRate() const { return d->settings.baudCode; }
void Mbaxp::SetBaudRate(int16_t code) { d->settings.baudCode = code; }
int16_t Mbaxp::Parity() const { return d->settings.parity; }
void Mbaxp::SetParity(int16_t code) { d->settings.parity = code; }
int16_t Mbaxp::StopBits() const { return d->settings.stopBits; }
void Mbaxp::SetStopBits(int16_t code) { d->settings.stopBits = code; }
int16_t Mbaxp::DataBits() const { return d->settings.dataBits; }
void Mbaxp::SetDataBits(int16_t code) { d->settings.dataBits = code; }
int16_t Mbaxp::LinkOption() const { return d->linkOption; }
void Mbaxp::SetLinkOption(int16_t option) { d->linkOption = option; }

bool Mbaxp::PortOpen() const { return d->portOpen; }
int16_t Mbaxp::LastError() const { return d->lastError; }

bool Mbaxp::RequestBusy(int16_t id) const {
  return State::ValidId(id) && d->requests[id].busy.load();
}

int16_t Mbaxp::RequestResult(int16_t id) const {
  return State::ValidId(id) ? d->requests[id].result.load() : int16_t{0};
}

int16_t Mbaxp::RegisterValue(int16_t id, int16_t index) const {
  if (!State::ValidId(id) || index < 0 || index >= kMaxWords) return 0;
  return d->requests[id].words[index].load();
}

void Mbaxp::SetRegisterValue(int16_t id, int16_t index, int16_t value) {
  if (!State::ValidId(id) || index < 0 || index >= kMaxWords) return;
  d->requests[id].words[index] = value;
}

QString Mbaxp::Tag() const { return d->tag; }
void Mbaxp::SetTag(const QString& tag) { d->tag = tag; }

QString Mbaxp::DevicePathForPort(int16_t port) { return MbaxpLine::DevicePathForPort(port); }

bool Mbaxp::OpenPort() {
  if (d->portOpen) {
    d->lastError = kAlreadyOpen;
    return false;
  }
  const int16_t code =
      d->serial.Open(DevicePathForPort(d->comPort).toStdString(), d->settings);
  if (code != kOk) {
    d->lastError = code;
    return false;
  }
  d->portOpen = true;
  d->stopping = false;
  d->closing = false;
  d->serial.SetAbortFlag(&d->closing);
  d->worker = std::thread([this] { d->Run(this); });
  return true;
}

void Mbaxp::ClosePort() {
  if (!d->portOpen) return;
  {
    std::lock_guard lock(d->mutex);
    d->stopping = true;
    d->closing = true;
    d->session.fetch_add(1);
    d->once.clear();
    for (Request& r : d->requests) {
      r.started = false;
      r.queued = false;
    }
  }
  d->wake.notify_all();
  d->worker.join();  // a transaction on the wire ends within its time-out
  d->serial.Close();
  for (Request& r : d->requests) r.busy = false;
  d->portOpen = false;
}

namespace {
bool Refuse(int16_t& lastError, int16_t code) {
  lastError = code;
  return false;
}
}  // namespace

bool Mbaxp::DefineReadRequest(int16_t id, int16_t slave, int32_t startRegister, int16_t count,
                              int32_t intervalMs) {
  if (count < 1 || count > kMaxWords || startRegister < 0 || startRegister + count > 0x10000) {
    return Refuse(d->lastError, kIndexError);
  }
  return Define(id, false, slave, startRegister, count, intervalMs);
}

bool Mbaxp::DefineWriteRequest(int16_t id, int16_t slave, int32_t reg, int32_t intervalMs) {
  if (reg < 0 || reg > 0xFFFF) return Refuse(d->lastError, kIndexError);
  return Define(id, true, slave, reg, 1, intervalMs);
}

// A new definition replaces the old one once its run has ended; the words stay, so a word
// set before a write's definition is the word written.
bool Mbaxp::Define(int16_t id, bool write, int16_t slave, int32_t reg, int16_t count,
                   int32_t intervalMs) {
  if (!State::ValidId(id) || slave < 1 || slave > 247 || intervalMs < 0) {
    return Refuse(d->lastError, kIndexError);
  }
  std::lock_guard lock(d->mutex);
  Request& r = d->requests[id];
  if (r.busy) return Refuse(d->lastError, kReserved);
  r.defined = true;
  r.write = write;
  r.slave = slave;
  r.reg = reg;
  r.count = count;
  r.intervalMs = intervalMs;
  r.started = false;
  return true;
}

bool Mbaxp::StartRequest(int16_t id) {
  if (!State::ValidId(id)) return Refuse(d->lastError, kIndexError);
  if (!d->portOpen) return Refuse(d->lastError, kHandleError);
  {
    std::lock_guard lock(d->mutex);
    Request& r = d->requests[id];
    if (!r.defined) return Refuse(d->lastError, kNotInitialized);
    if (r.started) return true;
    r.started = true;
    r.due = Clock::now();
  }
  d->wake.notify_all();
  return true;
}

void Mbaxp::StopRequest(int16_t id) {
  if (!State::ValidId(id)) return;
  std::lock_guard lock(d->mutex);
  Request& r = d->requests[id];
  r.started = false;
  if (r.queued) {  // asked for but not yet sent: it never runs, so no outcome is owed
    r.queued = false;
    std::erase(d->once, static_cast<int>(id));
    if (d->onWire != id) r.busy = false;
  }
}

bool Mbaxp::ExecuteRequest(int16_t id) {
  if (!State::ValidId(id)) return Refuse(d->lastError, kIndexError);
  if (!d->portOpen) return Refuse(d->lastError, kHandleError);
  {
    std::lock_guard lock(d->mutex);
    Request& r = d->requests[id];
    if (!r.defined) return Refuse(d->lastError, kNotInitialized);
    if (r.queued || d->onWire == id) return Refuse(d->lastError, kReserved);
    r.queued = true;
    r.busy = true;
    d->once.push_back(id);
  }
  d->wake.notify_all();
  return true;
}

void Mbaxp::AboutBox() {
  QMessageBox::about(nullptr, QStringLiteral("About Mbaxp"),
                     QStringLiteral("Mbaxp Modbus master control\nModbus RTU over libmodbus %1.%2.%3")
                         .arg(libmodbus_version_major)
                         .arg(libmodbus_version_minor)
                         .arg(libmodbus_version_micro));
}
