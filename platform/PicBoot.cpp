#include "PicBoot.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Mbaxp.h"
#include "PicBootFrame.h"
#include "PicBootPort.h"
#include "PicBootReply.h"

namespace PicBoot {
namespace {

using PicBootReply::Expect;
using Clock = std::chrono::steady_clock;

struct Connection {
  PicBootPort port;
  int32_t bitRate = 0;
  int timeoutMs = 1000;
  std::mutex busy;  // one transfer at a time per port
};

// The library's table of open ports. Handles count up from 1 and are never reused, so a
// stale handle can never reach another caller's port.
struct Registry {
  std::mutex lock;
  std::map<int32_t, std::shared_ptr<Connection>> open;
  int32_t last = 0;
};

Registry& Ports() {
  static Registry registry;
  return registry;
}

std::shared_ptr<Connection> Find(int32_t handle) {
  Registry& r = Ports();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.open.find(handle);
  return it == r.open.end() ? nullptr : it->second;
}

std::string DevicePath(const char* portName) {
  const std::string name(portName);
  if (name.size() > 3 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "com") == 0) &&
      name.find_first_not_of("0123456789", 3) == std::string::npos && name.size() <= 8) {
    const long n = std::stol(name.substr(3));
    if (n >= 1 && n <= 32767)
      return Mbaxp::DevicePathForPort(static_cast<int16_t>(n)).toStdString();
  }
  return name;
}

int16_t Send(Connection& c, const uint8_t* payload, size_t length) {
  const std::vector<uint8_t> frame = PicBootFrame::Encode(payload, length);
  return c.port.WriteAll(frame.data(), frame.size()) ? static_cast<int16_t>(length)
                                                      : int16_t(PicBootWriteFailed);
}

// When an attempt's answer must be whole: the read time-out after the request went out, plus
// the time the request and the longest answer it allows take on the line (10 bit times a
// byte, every byte escaped), so that even the slowest line carries a whole answer in time.
// Bytes that keep coming (line noise) do not extend it.
Clock::time_point AnswerDeadline(const Connection& c, size_t requestPayload, size_t answerLimit) {
  const auto frameBytes = [](size_t payload) { return 2 * (payload + 1) + 3; };
  const auto lineBytes =
      int64_t(frameBytes(answerLimit) + (requestPayload ? frameBytes(requestPayload) : 0));
  const int64_t lineMs = (lineBytes * 10 * 1000 + c.bitRate - 1) / c.bitRate;
  return Clock::now() + std::chrono::milliseconds(c.timeoutMs + lineMs);
}

// One reply packet: its payload in `reply`, or a failure code (PicBootTimeout at the deadline).
int16_t Receive(Connection& c, std::vector<uint8_t>& reply, Clock::time_point deadline) {
  return PicBootReply::ReadPacket(
      [&](uint8_t& byte) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return 0;
        return c.port.ReadByte(byte, int(std::min<int64_t>(left, INT_MAX)));
      },
      reply);
}

// Request and reply with retries: a time-out, a bad checksum or a reply that does not
// answer the request makes another attempt; a port error ends at once. answerLimit: the
// longest answer the caller takes.
int16_t Transfer(int32_t handle, const std::vector<uint8_t>& request, std::vector<uint8_t>& reply,
                 uint16_t retries, Expect expect, size_t answerLimit) {
  const std::shared_ptr<Connection> c = Find(handle);
  if (!c) return PicBootBadHandle;
  std::lock_guard<std::mutex> guard(c->busy);
  int16_t result = PicBootTimeout;
  for (uint32_t attempt = 0; attempt <= retries; ++attempt) {
    c->port.DiscardInput();  // a late answer to an earlier attempt must not pass for this one
    result = Send(*c, request.data(), request.size());
    if (result < 0) return result;
    result = Receive(*c, reply, AnswerDeadline(*c, request.size(), answerLimit));
    if (result == PicBootReadFailed) return result;
    if (result >= 0) {
      if (PicBootReply::Answers(expect, request, reply)) return result;
      result = PicBootBadReply;
    }
  }
  return result;
}

constexpr size_t kHeaderBytes = 5;

// A request: command, count, address bits 0-7, 8-15, 16-23, then dataLength bytes of data.
// Sized once and filled in place.
std::vector<uint8_t> Request(uint8_t command, uint8_t count, int32_t address,
                             const uint8_t* data = nullptr, size_t dataLength = 0) {
  const auto a = static_cast<uint32_t>(address);
  std::vector<uint8_t> request(kHeaderBytes + dataLength);
  request[0] = command;
  request[1] = count;
  request[2] = static_cast<uint8_t>(a);
  request[3] = static_cast<uint8_t>(a >> 8);
  request[4] = static_cast<uint8_t>(a >> 16);
  if (dataLength != 0) std::copy_n(data, dataLength, request.begin() + kHeaderBytes);
  return request;
}

int16_t ReadInto(int32_t handle, const BootRecord& record, uint8_t* data) {
  if (!data || record.DataLength == 0) return PicBootBadArgument;
  std::vector<uint8_t> reply;
  const int16_t r = Transfer(handle, Request(record.Command, record.DataLength, record.Address),
                             reply, record.MaxRetries, Expect::ReadData,
                             kHeaderBytes + record.DataLength);
  if (r < 0) return r;
  return PicBootReply::CopyOut(reply, kHeaderBytes, data, record.DataLength);
}

}  // namespace

int32_t OpenPIC(const char* portName, int32_t bitRate, int32_t readTimeoutMs) {
  if (!portName) return PicBootBadArgument;
  if (bitRate <= 0) return PicBootBadBitRate;
  auto c = std::make_shared<Connection>();
  c->bitRate = bitRate;
  c->timeoutMs = readTimeoutMs > 0 ? readTimeoutMs : 1;
  if (!c->port.Open(DevicePath(portName), bitRate)) return PicBootOpenFailed;
  Registry& r = Ports();
  std::lock_guard<std::mutex> guard(r.lock);
  const int32_t handle = ++r.last;
  r.open[handle] = std::move(c);
  return handle;
}

int32_t ClosePIC(int32_t handle) {
  Registry& r = Ports();
  std::shared_ptr<Connection> c;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.open.find(handle);
    if (it == r.open.end()) return PicBootBadHandle;
    c = std::move(it->second);
    r.open.erase(it);
  }
  std::lock_guard<std::mutex> guard(c->busy);
  c->port.Close();
  return 1;
}

int16_t SendPacket(int32_t handle, const uint8_t* payload, uint16_t length) {
  if (!payload || length == 0 || length > PicBootFrame::MaxPayload) return PicBootBadArgument;
  const std::shared_ptr<Connection> c = Find(handle);
  if (!c) return PicBootBadHandle;
  std::lock_guard<std::mutex> guard(c->busy);
  return Send(*c, payload, length);
}

int16_t GetPacket(int32_t handle, uint8_t* buffer, uint16_t limit) {
  if (!buffer) return PicBootBadArgument;
  const std::shared_ptr<Connection> c = Find(handle);
  if (!c) return PicBootBadHandle;
  std::lock_guard<std::mutex> guard(c->busy);
  std::vector<uint8_t> reply;
  const int16_t r = Receive(*c, reply, AnswerDeadline(*c, 0, limit));
  if (r < 0) return r;
  return PicBootReply::CopyOut(reply, 0, buffer, limit);
}

int16_t SendGetPacket(int32_t handle, uint8_t* buffer, uint16_t sendLength, uint16_t receiveLimit,
                      uint16_t retries) {
  if (!buffer || sendLength == 0 || sendLength > PicBootFrame::MaxPayload)
    return PicBootBadArgument;
  const std::vector<uint8_t> request(buffer, buffer + sendLength);
  std::vector<uint8_t> reply;
  const int16_t r = Transfer(handle, request, reply, retries, Expect::Anything, receiveLimit);
  if (r < 0) return r;
  return PicBootReply::CopyOut(reply, 0, buffer, receiveLimit);
}

int16_t ReadPIC(int32_t handle, BootRecord& record, uint8_t* data) {
  return ReadInto(handle, record, data);
}

int16_t WritePIC(int32_t handle, BootRecord& record, const uint8_t* data) {
  if (!data || record.DataLength == 0 || record.BytesPerBlock == 0 ||
      record.DataLength % record.BytesPerBlock != 0)
    return PicBootBadArgument;
  // Program writes count whole blocks; with a block of one byte the count is in bytes.
  const auto count = static_cast<uint8_t>(record.DataLength / record.BytesPerBlock);
  const std::vector<uint8_t> request =
      Request(record.Command, count, record.Address, data, record.DataLength);
  std::vector<uint8_t> reply;
  // The answer is the command byte; some bootloaders echo the header as well.
  const int16_t r =
      Transfer(handle, request, reply, record.MaxRetries, Expect::Command, kHeaderBytes);
  return r < 0 ? r : int16_t(1);
}

int16_t VerifyPIC(int32_t handle, BootRecord& record, const uint8_t* data) {
  if (!data) return PicBootBadArgument;
  std::vector<uint8_t> device(record.DataLength);
  const int16_t r = ReadInto(handle, record, device.data());
  if (r < 0) return r;
  return std::memcmp(device.data(), data, record.DataLength) == 0 ? r
                                                                  : int16_t(PicBootVerifyMismatch);
}

}  // namespace PicBoot
