#pragma once
// Modbus master control: owns one serial port, runs read requests repeatedly at their
// interval and write requests once, and reports every run's outcome as a queued signal on
// the thread that created it. libmodbus in RTU mode does the framing underneath:
// function 03 for read requests and 06 for write requests.
//
// Properties follow one rule: a readable property is Name(), a writable one SetName(value).
//
// How it behaves (what callers may rely on):
// - Request ids 0..255, each with its own definition, busy flag, result and up to 125 words.
// - One worker thread per open port: a run-once request (ExecuteRequest) goes next after the
//   transaction on the wire; started requests repeat, the most overdue first, each no sooner
//   than its interval after its previous run began. The line is never idle while one is due.
// - Every run ends with exactly one outcome, RequestComplete(id) or RequestError(id, code),
//   delivered queued on the creating thread. RequestResult and RegisterValue are set and the
//   outcome is posted before RequestBusy turns false, so RequestBusy, RequestResult and
//   RegisterValue may be polled from that thread without running its event loop, and one
//   turn of its queue after RequestBusy reads false handles the outcome.
// - The reply time-out is fitted to the line: the request's time on the wire, the frame gap
//   and 250 ms of turnaround ($DRAVIX_MODBUS_TURNAROUND_MS, read as the port opens, gives
//   another turnaround). After a bad, foreign or missing reply the line is drained until
//   quiet (a whole reply time-out after a missing reply), so the next request starts clean:
//   the run's outcome is reported first, the next request goes out after the drain, and
//   ClosePort cuts the drain short.
// - Codes: 1..7 exception replies; 10 no reply; 11 CRC error; 12 a reply of another slave or
//   function or a wrong echo; 13 wrong byte count; 14 / 15 port write / read error; 20 no
//   open port; 21 the request's run has not ended (define or execute refused); 22 an id,
//   slave (1..247), register or count (1..125) out of range; 23 request never defined;
//   42 / 43 / 44 / 45 unsupported baud (14400 and 56000 too) / parity / stop / data bits;
//   47 the device cannot be opened or another program holds it (advisory lock);
//   48 already open. A refused call returns false and sets LastError.
// - Defining a request keeps its words (a word set before DefineWriteRequest is the word
//   written) and ends its repetition. StopRequest of a request not running does nothing;
//   a run already on the wire still reports.
// - ClosePort waits for the transaction on the wire (up to its reply time-out), then no
//   request runs and no outcome of that session arrives, even one already queued.
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class MbaxpWorker;

class Mbaxp : public QObject {
  Q_OBJECT

 public:
  explicit Mbaxp(QObject* parent = nullptr);
  ~Mbaxp() override;

  // Serial settings, taken by the next OpenPort().
  int16_t ComPort() const;
  void SetComPort(int16_t port);
  // Code 0..11 = 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200.
  int16_t BaudRate() const;
  void SetBaudRate(int16_t code);
  int16_t Parity() const;  // 0 none, 1 odd, 2 even
  void SetParity(int16_t code);
  int16_t StopBits() const;  // 0 one, 1 two
  void SetStopBits(int16_t code);
  int16_t DataBits() const;  // 0 seven, 1 eight
  void SetDataBits(int16_t code);
  int16_t LinkOption() const;
  void SetLinkOption(int16_t option);

  // State.
  bool PortOpen() const;
  int16_t LastError() const;
  bool RequestBusy(int16_t id) const;
  int16_t RequestResult(int16_t id) const;
  int16_t RegisterValue(int16_t id, int16_t index) const;
  void SetRegisterValue(int16_t id, int16_t index, int16_t value);
  QString Tag() const;
  void SetTag(const QString& tag);

  // The serial device behind ComPort n: $DRAVIX_COM<n>, else settings "Ports"/"COM<n>",
  // else /dev/ttyS<n-1>.
  static QString DevicePathForPort(int16_t port);

  // Methods.
  bool OpenPort();
  void ClosePort();
  bool DefineReadRequest(int16_t id, int16_t slave, int32_t startRegister, int16_t count,
                         int32_t intervalMs);
  bool DefineWriteRequest(int16_t id, int16_t slave, int32_t reg, int32_t intervalMs);
  bool StartRequest(int16_t id);
  void StopRequest(int16_t id);
  bool ExecuteRequest(int16_t id);
  void AboutBox();

 signals:
  void RequestComplete(int16_t id);
  void RequestError(int16_t id, int16_t code);

 private:
  bool Define(int16_t id, bool write, int16_t slave, int32_t reg, int16_t count,
              int32_t intervalMs);
  struct State;
  std::unique_ptr<State> d;
};
