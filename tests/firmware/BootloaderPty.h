#pragma once
// A BootloaderDevice served on a real pseudo-terminal from a thread, so the real library
// talks to it through a real tty. Optionally paced at a bit rate (10 bit times per byte, both
// directions): a request reaches the device when its last byte would have crossed the wire,
// and the answer is released whole when its last byte would have arrived, which is all the
// host waits for.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/BootloaderDevice.h"

class BootloaderPty {
 public:
  explicit BootloaderPty(const BootloaderOptions& options, int pacedBitRate = 0);
  ~BootloaderPty();

  const std::string& Path() const { return path_; }
  BootloaderDevice& Device() { return device_; }

  // Payloads of the requests the host sent, in order (decoded independently of the device).
  std::vector<std::vector<uint8_t>> Requests();
  void ClearRequests();
  // Bytes that crossed the line so far, both directions.
  uint64_t WireBytes() const { return wireBytes_; }
  // How often the device asked to go back to application mode.
  int LeaveCount() const { return leaves_; }

 private:
  void Serve();

  BootloaderDevice device_;
  int pacedBitRate_;
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> wireBytes_{0};
  std::atomic<int> leaves_{0};
  std::mutex lock_;
  std::vector<std::vector<uint8_t>> requests_;
  std::thread thread_;
};
