#pragma once
// One serial port in Modbus RTU over libmodbus, and the two transactions the control runs on
// it: read holding registers (03) and write single register (06). Every transaction ends
// with one of the control's result codes as soon as that is known; after a bad or missing
// reply the line is owed a drain until quiet, carried out by DrainOwed or before the next
// transaction, so the next request starts on a clean frame boundary.
//
// Not thread-safe: the control's worker thread alone uses an open port.
#include "platform/MbaxpLine.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

typedef struct _modbus modbus_t;

class MbaxpSerial {
 public:
  MbaxpSerial() = default;
  ~MbaxpSerial();
  MbaxpSerial(const MbaxpSerial&) = delete;
  MbaxpSerial& operator=(const MbaxpSerial&) = delete;

  // 0, or kCannotOpen / a settings code when the port cannot be used.
  int16_t Open(const std::string& path, const MbaxpLine::Settings& settings);
  void Close();
  bool IsOpen() const { return ctx_ != nullptr; }

  // Set from another thread to cut short the wait for a quiet line after a bad reply (the
  // port is about to close, so what the line carries no longer matters).
  void SetAbortFlag(const std::atomic<bool>* abort) { abort_ = abort; }

  // Drops whatever the line carries until it has been quiet as long as the last failed
  // transaction asks (a whole reply time-out after a missing reply); nothing when none is
  // owed. Cut short by the abort flag.
  void DrainOwed();

  // Reads count (1..125) registers into words.
  int16_t ReadRegisters(int slave, int start, int count, uint16_t* words);
  int16_t WriteRegister(int slave, int reg, uint16_t value);

 private:
  // Sends the request PDU (slave, function, 4 bytes) and receives the reply into rsp;
  // returns the reply's length or a negative result code.
  int Transact(const uint8_t* request, uint8_t* rsp);
  int16_t CheckHeader(const uint8_t* request, const uint8_t* rsp, int length) const;
  // The next transaction must not start before the line has been silent for `quiet`.
  void OweQuiet(std::chrono::microseconds quiet);
  // Drops whatever the line carries until it has been silent for `quiet`.
  void Resynchronise(std::chrono::microseconds quiet);

  modbus_t* ctx_ = nullptr;
  const std::atomic<bool>* abort_ = nullptr;
  MbaxpLine::Settings settings_;
  std::chrono::microseconds owedQuiet_{0};
};
