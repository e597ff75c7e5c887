#include "platform/MbaxpSerial.h"

#include <modbus/modbus.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

using namespace MbaxpLine;

namespace {
constexpr uint8_t kReadHolding = 0x03;
constexpr uint8_t kWriteSingle = 0x06;
constexpr int kRequestBytes = 8;  // slave, function, 4 data bytes, CRC

void SetTimeout(modbus_t* ctx, std::chrono::microseconds t,
                int (*set)(modbus_t*, uint32_t, uint32_t)) {
  const auto us = t.count();
  set(ctx, static_cast<uint32_t>(us / 1000000), static_cast<uint32_t>(us % 1000000));
}

// libmodbus reports receive failures as errno values; the control reports its own codes.
int16_t CodeForReceiveErrno(int err) {
  switch (err) {
    case ETIMEDOUT: return kNoReply;
    case EMBBADCRC: return kCrcError;
    case EMBBADSLAVE:
    case EMBBADEXC:
    case EMBUNKEXC: return kUnexpectedReply;
    case EMBBADDATA:
    case EMBMDATA: return kWrongByteCount;
    default: return kReadError;
  }
}
}  // namespace

MbaxpSerial::~MbaxpSerial() { Close(); }

int16_t MbaxpSerial::Open(const std::string& path, const Settings& settings) {
  if (ctx_) return kAlreadyOpen;
  if (const int16_t bad = Validate(settings)) return bad;
  const char parity = settings.parity == 1 ? 'O' : settings.parity == 2 ? 'E' : 'N';
  modbus_t* ctx = modbus_new_rtu(path.c_str(), BaudForCode(settings.baudCode), parity,
                                 settings.dataBits == 0 ? 7 : 8, settings.stopBits != 0 ? 2 : 1);
  if (!ctx) return kCannotOpen;
  modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
  if (modbus_connect(ctx) == -1) {
    modbus_free(ctx);
    return kCannotOpen;
  }
  // A port held by another program (or another control of this one) counts as in use.
  if (flock(modbus_get_socket(ctx), LOCK_EX | LOCK_NB) != 0) {
    modbus_close(ctx);
    modbus_free(ctx);
    return kCannotOpen;
  }
  SetTimeout(ctx, ByteTimeout(settings), modbus_set_byte_timeout);
  ctx_ = ctx;
  settings_ = settings;
  // Read here, on the thread that opens the port: the worker must not read the environment.
  settings_.turnaround = TurnaroundForNewPort();
  return kOk;
}

void MbaxpSerial::Close() {
  owedQuiet_ = {};
  if (!ctx_) return;
  modbus_close(ctx_);
  modbus_free(ctx_);
  ctx_ = nullptr;
}

int MbaxpSerial::Transact(const uint8_t* request, uint8_t* rsp) {
  if (!ctx_) return -kHandleError;
  DrainOwed();
  modbus_set_slave(ctx_, request[0]);
  SetTimeout(ctx_, ResponseTimeout(settings_, kRequestBytes), modbus_set_response_timeout);
  // Whatever arrived since the last transaction (a late reply, noise) belongs to no request.
  modbus_flush(ctx_);
  if (modbus_send_raw_request(ctx_, const_cast<uint8_t*>(request), 6) == -1) {
    return -kWriteError;
  }
  const int length = modbus_receive_confirmation(ctx_, rsp);
  if (length == -1) {
    const int16_t code = CodeForReceiveErrno(errno);
    // A reply that comes later than the time-out must not pass for the answer to the next
    // request: after no reply, wait until the line has been silent for a whole time-out.
    if (code == kNoReply) OweQuiet(ResponseTimeout(settings_, kRequestBytes));
    else if (code != kReadError) OweQuiet(QuietTime(settings_));
    return -code;
  }
  if (length == 0) {  // libmodbus drops a frame of another slave without looking further
    OweQuiet(QuietTime(settings_));
    return -kUnexpectedReply;
  }
  if (const int16_t bad = CheckHeader(request, rsp, length)) {
    OweQuiet(QuietTime(settings_));
    return -bad;
  }
  return length;
}

int16_t MbaxpSerial::CheckHeader(const uint8_t* request, const uint8_t* rsp, int length) const {
  if (rsp[0] != request[0]) return kUnexpectedReply;
  if (rsp[1] == (request[1] | 0x80)) {
    const int exception = length >= 3 ? rsp[2] : 0;
    return exception >= 1 && exception <= 7 ? static_cast<int16_t>(exception)
                                            : static_cast<int16_t>(kUnexpectedReply);
  }
  if (rsp[1] != request[1]) return kUnexpectedReply;
  return kOk;
}

void MbaxpSerial::OweQuiet(std::chrono::microseconds quiet) {
  owedQuiet_ = std::max(owedQuiet_, quiet);
}

void MbaxpSerial::DrainOwed() {
  if (!ctx_ || owedQuiet_.count() == 0) return;
  const auto quiet = owedQuiet_;
  owedQuiet_ = {};
  Resynchronise(quiet);
}

void MbaxpSerial::Resynchronise(std::chrono::microseconds quiet) {
  // Read and drop bytes until the line has been silent for `quiet`, bounded so that a
  // line full of noise still lets the next request go out.
  using Clock = std::chrono::steady_clock;
  const int fd = modbus_get_socket(ctx_);
  const auto deadline = Clock::now() + quiet + 4 * ResponseTimeout(settings_, kRequestBytes);
  auto quietUntil = Clock::now() + quiet;
  uint8_t sink[256];
  while (Clock::now() < deadline && Clock::now() < quietUntil) {
    if (abort_ && abort_->load()) break;
    // Short slices, so an abort is seen soon.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(quietUntil - Clock::now());
    pollfd p{fd, POLLIN, 0};
    const int rc = poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count() + 1, 1, 10)));
    if (rc < 0) break;
    if (rc == 0) continue;
    if ((p.revents & POLLIN) == 0 || read(fd, sink, sizeof sink) <= 0) break;
    quietUntil = Clock::now() + quiet;  // bytes came: the silence starts again
  }
  modbus_flush(ctx_);
}

int16_t MbaxpSerial::ReadRegisters(int slave, int start, int count, uint16_t* words) {
  const uint8_t request[6] = {static_cast<uint8_t>(slave), kReadHolding,
                              static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start),
                              static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
  uint8_t rsp[MODBUS_RTU_MAX_ADU_LENGTH];
  const int expected = 5 + 2 * count;
  const int length = Transact(request, rsp);
  if (length < 0) return static_cast<int16_t>(-length);
  if (rsp[2] != 2 * count || length != expected) {
    OweQuiet(QuietTime(settings_));
    return kWrongByteCount;
  }
  for (int i = 0; i < count; ++i) {
    words[i] = static_cast<uint16_t>((rsp[3 + 2 * i] << 8) | rsp[4 + 2 * i]);
  }
  return kOk;
}

int16_t MbaxpSerial::WriteRegister(int slave, int reg, uint16_t value) {
  const uint8_t request[6] = {static_cast<uint8_t>(slave), kWriteSingle,
                              static_cast<uint8_t>(reg >> 8),   static_cast<uint8_t>(reg),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  uint8_t rsp[MODBUS_RTU_MAX_ADU_LENGTH];
  const int length = Transact(request, rsp);
  if (length < 0) return static_cast<int16_t>(-length);
  // The reply echoes address and value; anything else is not the answer to this write.
  for (int i = 2; i < 6; ++i) {
    if (rsp[i] != request[i]) return kUnexpectedReply;
  }
  if (length != kRequestBytes) return kWrongByteCount;
  return kOk;
}
