#include "BootloaderPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/PicBootFrame.h"

BootloaderPty::BootloaderPty(const BootloaderOptions& options, int pacedBitRate)
    : device_(options), pacedBitRate_(pacedBitRate) {
  char name[256] = {};
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  path_ = name;
  // The slave stays open here as well, so the line never hangs up between two opens.
  thread_ = std::thread([this] { Serve(); });
}

BootloaderPty::~BootloaderPty() {
  stop_ = true;
  thread_.join();
  ::close(master_);
  ::close(slave_);
}

std::vector<std::vector<uint8_t>> BootloaderPty::Requests() {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void BootloaderPty::ClearRequests() {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.clear();
}

namespace {

using Clock = std::chrono::steady_clock;

// Sleeping wakes late by the timer slack and the scheduler's latency, which would add to every
// exchange; the last stretch is spun so the pace stays that of the wire.
void WaitUntil(Clock::time_point due) {
  std::this_thread::sleep_until(due - std::chrono::microseconds(500));
  while (Clock::now() < due) {
  }
}

}  // namespace

void BootloaderPty::Serve() {
  const auto byteTime = pacedBitRate_ > 0
                            ? std::chrono::nanoseconds(10'000'000'000LL / pacedBitRate_)
                            : std::chrono::nanoseconds(0);
  PicBootFrame::Decoder log;
  uint8_t buffer[1024];
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    wireBytes_ += uint64_t(n);
    // The request reaches the device only when its last byte has crossed the wire.
    if (pacedBitRate_ > 0) WaitUntil(Clock::now() + byteTime * n);
    for (ssize_t i = 0; i < n; ++i) {
      if (log.Feed(buffer[i]) == PicBootFrame::Decoder::Event::Packet) {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(log.Payload());
      }
    }
    const std::vector<uint8_t> reply = device_.Receive(buffer, size_t(n));
    if (device_.LeaveRequested()) ++leaves_;
    if (reply.empty()) continue;
    wireBytes_ += reply.size();
    if (pacedBitRate_ > 0) WaitUntil(Clock::now() + byteTime * reply.size());
    const ssize_t sent = ::write(master_, reply.data(), reply.size());
    (void)sent;  // a host that went away just misses the answer
  }
}
