#include "sim/SimPty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
using Clock = std::chrono::steady_clock;

int BaudOfSpeed(speed_t speed) {
  switch (speed) {
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

void SleepUntil(Clock::time_point t) {
  // steady_clock is CLOCK_MONOTONIC on Linux; an absolute sleep keeps pacing from drifting.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}
}  // namespace

SimLine LineForDeviceCodes(int baudCode, int parityStopCode) {
  static constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400};
  SimLine line;
  line.baud = baudCode >= 0 && baudCode <= 4 ? kBauds[baudCode] : 38400;
  switch (parityStopCode) {
    case 0: break;
    case 2: line.parity = 'E'; break;
    case 3: line.parity = 'O'; break;
    default: line.stopBits = 2; break;
  }
  return line;
}

SimPty::SimPty(const std::string& linkPath) : linkPath_(linkPath) {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw SystemError("openpty");
  slavePath_ = name;
  // Raw on both sides of the line discipline: no echo of replies, no line editing.
  termios tio{};
  tcgetattr(slave_, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave_, TCSANOW, &tio);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  struct stat st {};
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      Vanish();
      throw std::runtime_error(linkPath + " exists and is not a symbolic link");
    }
  }
  // Appear atomically: whoever waits for the link finds a pty that already serves.
  const std::string temp = linkPath + ".new";
  unlink(temp.c_str());
  if (symlink(slavePath_.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), linkPath.c_str()) != 0) {
    const auto error = SystemError("cannot create " + linkPath);
    unlink(temp.c_str());
    close(master_);
    close(slave_);
    master_ = slave_ = -1;
    throw error;
  }
}

SimPty::~SimPty() { Vanish(); }

SimLine SimPty::CurrentLine() const {
  termios tio{};
  SimLine line;
  if (tcgetattr(slave_ >= 0 ? slave_ : master_, &tio) != 0) return line;
  line.baud = BaudOfSpeed(cfgetospeed(&tio));
  // The Linux pty driver clears PARENB (and forces CS8) whatever the master asks; the
  // parity check flag and PARODD survive, and a master that sets parity sets INPCK.
  const bool parity = (tio.c_cflag & PARENB) || (tio.c_iflag & INPCK);
  line.parity = parity ? ((tio.c_cflag & PARODD) ? 'O' : 'E') : 'N';
  line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
  switch (tio.c_cflag & CSIZE) {
    case CS5: line.dataBits = 5; break;
    case CS6: line.dataBits = 6; break;
    case CS7: line.dataBits = 7; break;
    default: line.dataBits = 8; break;
  }
  return line;
}

bool SimPty::Write(const uint8_t* data, size_t size, bool paced, const SimLine& line,
                   Clock::time_point start) {
  const auto charTime = std::chrono::nanoseconds(
      static_cast<long long>(line.BitsPerChar() * 1e9 / (line.baud > 0 ? line.baud : 9600)));
  // The host reads a reply only as a whole frame, so releasing all of it when its last byte
  // would have finished on the wire gives the host the same timing as pacing every byte,
  // at one wake-up per reply instead of one per byte.
  if (paced) SleepUntil(start + charTime * static_cast<long long>(size));
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(master_, data + done, size - done);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        usleep(1000);
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void SimPty::Vanish() {
  if (!linkPath_.empty()) {
    struct stat st {};
    if (lstat(linkPath_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(linkPath_.c_str());
    linkPath_.clear();
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  master_ = slave_ = -1;
}
