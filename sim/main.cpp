// dravix-sim: one Dravix controller on a pseudo-terminal, for the tests and for trying the
// tool without hardware. Application mode answers Modbus RTU; boot mode hands the line to
// the PIC18 bootloader device.
#include "sim/BootloaderDevice.h"
#include "sim/SimImage.h"
#include "sim/SimOptions.h"
#include "sim/SimPty.h"
#include "sim/SimSlave.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

volatile sig_atomic_t g_terminate = 0;
volatile sig_atomic_t g_dumpStats = 0;

void OnSignal(int sig) {
  if (sig == SIGUSR1) {
    g_dumpStats = 1;
  } else {
    g_terminate = 1;
  }
}

void InstallSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGUSR1}) sigaction(sig, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

std::string DefaultPresets() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : exe.parent_path()) / "Presets.dx";
}

class Simulator {
 public:
  Simulator(SimOptions& o, SimImage& image, std::string presetsPath)
      : o_(o),
        presetsPath_(std::move(presetsPath)),
        image_(image),
        slave_(image, o.faults, o.exceptionCode, std::chrono::milliseconds(o.slowMs)),
        boot_(o.boot),
        bootMode_(boot_.StartInBootMode()),
        pty_(o.link) {}

  int Serve();

 private:
  void WriteStats();
  void ServeApplication(Clock::time_point now);
  void ServeBoot();
  void StartApplication();
  Clock::duration CharTime(const SimLine& line) const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
        static_cast<long long>(line.BitsPerChar() * 1e9 / (line.baud > 0 ? line.baud : 9600))));
  }

  SimOptions& o_;
  std::string presetsPath_;
  SimImage& image_;
  SimSlave slave_;
  BootloaderDevice boot_;
  bool bootMode_;
  SimPty pty_;
  std::vector<uint8_t> buffer_;
  Clock::time_point firstByte_{}, lastByte_{};
  uint64_t snapshot_ = 0;
  bool vanished_ = false;
};

void Simulator::WriteStats() {
  ++snapshot_;
  auto stats = slave_.Stats();
  stats["snapshot"] = snapshot_;
  stats["boot_mode"] = bootMode_ ? 1 : 0;
  stats["model"] = static_cast<uint64_t>(image_.Model());
  stats["vanished"] = vanished_ ? 1 : 0;
  if (o_.statsFile.empty()) {
    for (const auto& [k, v] : stats) std::cerr << k << ' ' << v << '\n';
    return;
  }
  // Written aside and renamed, so a reader never sees half a file.
  const std::string temp = o_.statsFile + ".tmp";
  {
    std::ofstream f(temp, std::ios::trunc);
    for (const auto& [k, v] : stats) f << k << ' ' << v << '\n';
  }
  std::rename(temp.c_str(), o_.statsFile.c_str());
}

int Simulator::Serve() {
  std::cout << "dravix-sim: model " << o_.model << " (" << ModelTableName(o_.model) << ") on "
            << o_.link << " -> " << pty_.SlavePath() << (bootMode_ ? ", boot mode" : "")
            << std::endl;
  while (!g_terminate && !vanished_) {
    if (g_dumpStats) {
      g_dumpStats = 0;
      WriteStats();
    }
    // Wait for bytes; with a partial frame pending, only until its silent gap is over.
    int timeoutMs = 100;
    if (!buffer_.empty()) timeoutMs = 2;
    pollfd p{pty_.MasterFd(), POLLIN, 0};
    const int rc = poll(&p, 1, timeoutMs);
    if (rc < 0 && errno != EINTR) break;
    const Clock::time_point now = Clock::now();
    if (rc > 0 && (p.revents & POLLIN)) {
      uint8_t chunk[512];
      const ssize_t n = read(pty_.MasterFd(), chunk, sizeof chunk);
      if (n > 0) {
        if (buffer_.empty()) firstByte_ = now;
        lastByte_ = now;
        buffer_.insert(buffer_.end(), chunk, chunk + n);
      }
    } else if (rc > 0 && (p.revents & (POLLHUP | POLLERR))) {
      // No master has the line open; nothing to serve until one does.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (bootMode_) {
      ServeBoot();
    } else {
      ServeApplication(now);
    }
  }
  WriteStats();
  return 0;
}

void Simulator::ServeApplication(Clock::time_point now) {
  constexpr size_t kRequestSize = 8;  // every 03 and 06 request
  while (!buffer_.empty() && !bootMode_ && !vanished_) {
    const SimLine line = pty_.CurrentLine();
    const auto gap = std::max<Clock::duration>(CharTime(line) * 7 / 2, std::chrono::milliseconds(2));
    size_t frameSize = 0;
    if (buffer_.size() >= kRequestSize &&
        ModbusCrc(buffer_.data(), kRequestSize - 2) ==
            (buffer_[kRequestSize - 2] | (buffer_[kRequestSize - 1] << 8))) {
      frameSize = kRequestSize;
    } else if (now - lastByte_ >= gap) {
      frameSize = buffer_.size();  // the line went quiet: whatever is there is one frame
    } else {
      return;
    }
    const std::vector<uint8_t> frame(buffer_.begin(), buffer_.begin() + frameSize);
    buffer_.erase(buffer_.begin(), buffer_.begin() + frameSize);
    const Clock::time_point arrived = firstByte_;
    firstByte_ = now;

    // Frames sent with other line settings than the controller's are garbage to its UART.
    if (!(line == LineForDeviceCodes(image_.BaudCode(), image_.ParityCode()))) {
      slave_.CountWrongSettings();
      continue;
    }
    const SimSlave::Outcome out = slave_.Handle(frame.data(), frame.size(), now);
    if (out.vanish) {
      pty_.Vanish();
      vanished_ = true;
      std::cerr << "dravix-sim: the port vanished" << std::endl;
      return;
    }
    if (!out.reply.empty()) {
      // On a wire the reply starts after the request's own time and the frame gap.
      Clock::time_point start = Clock::now();
      if (o_.paced) {
        start = std::max<Clock::time_point>(start, arrived + CharTime(line) * static_cast<long long>(frame.size()) +
                                    CharTime(line) * 7 / 2);
      }
      start += out.delay;
      if (!o_.paced) std::this_thread::sleep_until(start);  // a paced write waits for its wire time
      pty_.Write(out.reply.data(), out.reply.size(), o_.paced, line, start);
    }
    if (out.enterBootMode) {
      boot_.EnterBootMode();
      slave_.CountBootEntry();
      bootMode_ = true;
      buffer_.clear();
    }
  }
}

void Simulator::ServeBoot() {
  if (buffer_.empty()) return;
  const SimLine line = pty_.CurrentLine();
  const size_t size = buffer_.size();
  const std::vector<uint8_t> reply = boot_.Receive(buffer_.data(), size);
  buffer_.clear();
  if (!reply.empty()) {
    Clock::time_point start = Clock::now();
    if (o_.paced) start = std::max<Clock::time_point>(start, firstByte_ + CharTime(line) * static_cast<long long>(size));
    pty_.Write(reply.data(), reply.size(), o_.paced, line, start);
  }
  if (boot_.LeaveRequested()) StartApplication();
}

// The processor leaves its bootloader and runs the firmware in its program memory. Firmware
// of another model answers as that model from its presets; the link settings live in the
// controller's EEPROM and stay as they were, so the master finds it where it was. Whatever
// it runs comes up from its reset state, without the boot request that sent it here.
void Simulator::StartApplication() {
  bootMode_ = false;
  const int model = boot_.ImageModel();
  if (model != 0 && model != image_.Model()) {
    SimImage next(model, presetsPath_);
    for (int tag : {SimImage::kTagNodeAddress, SimImage::kTagBaudCode, SimImage::kTagParityStopCode,
                    SimImage::kTagAddressingMode, SimImage::kTagBaudCode2,
                    SimImage::kTagParityStopCode2, SimImage::kTagPortId})
      next.SetTag(tag, image_.Tag(tag));
    image_ = std::move(next);
    std::cout << "dravix-sim: the application restarted as model " << model << " ("
              << ModelTableName(model) << ")" << std::endl;
  }
  image_.Restart();
  // The base hardware's firmware keeps its model number where the bootloader tools read it.
  if (model != 0 && model <= 3) boot_.SetEepromByte(BootloaderDevice::FirmwareModelAddress, static_cast<uint8_t>(model));
}
}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  try {
    options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "dravix-sim: " << e.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << SimOptionsHelp();
    return 0;
  }
  InstallSignals();
  try {
    const std::string presets = options.presets.empty() ? DefaultPresets() : options.presets;
    SimImage image(options.model, presets);
    if (options.address) image.SetTag(SimImage::kTagNodeAddress, static_cast<uint16_t>(*options.address));
    if (options.addressingMode) image.SetTag(SimImage::kTagAddressingMode, static_cast<uint16_t>(*options.addressingMode));
    if (options.portId) image.SetTag(SimImage::kTagPortId, static_cast<uint16_t>(*options.portId));
    const bool second = options.model == 4 && image.Tag(SimImage::kTagPortId) == 1;
    if (options.baudCode) {
      image.SetTag(second ? SimImage::kTagBaudCode2 : SimImage::kTagBaudCode, static_cast<uint16_t>(*options.baudCode));
    }
    if (options.parityCode) {
      image.SetTag(second ? SimImage::kTagParityStopCode2 : SimImage::kTagParityStopCode,
                   static_cast<uint16_t>(*options.parityCode));
    }
    Simulator sim(options, image, presets);
    return sim.Serve();
  } catch (const std::exception& e) {
    std::cerr << "dravix-sim: " << e.what() << '\n';
    return 1;
  }
}
