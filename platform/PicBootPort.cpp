#include "PicBootPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The standard rates go through termios itself, so every reader of the line settings sees
// them; only other rates need the driver's arbitrary-rate setting.
bool StandardSpeed(int32_t bitRate, speed_t& out) {
  static const struct {
    int32_t rate;
    speed_t speed;
  } table[] = {{300, B300},     {600, B600},     {1200, B1200},     {2400, B2400},
               {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
               {57600, B57600}, {115200, B115200}, {230400, B230400}};
  for (const auto& entry : table) {
    if (entry.rate == bitRate) {
      out = entry.speed;
      return true;
    }
  }
  return false;
}

}  // namespace

PicBootPort::~PicBootPort() { Close(); }

bool PicBootPort::Open(const std::string& path, int32_t bitRate) {
  Close();
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The Modbus master takes the same advisory lock: a port that another program (or the
  // program's own link) holds fails here at once instead of mixing two talkers on one line.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
  tio.c_cflag |= CLOCAL | CREAD | CS8;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  speed_t speed = B0;
  const bool standard = StandardSpeed(bitRate, speed);
  if (standard) {
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
  }
  if (::tcsetattr(fd, TCSANOW, &tio) != 0 || (!standard && !PicBootSetBitRate(fd, bitRate))) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  have_ = next_ = 0;
  return true;
}

void PicBootPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  have_ = next_ = 0;
}

void PicBootPort::DiscardInput() {
  have_ = next_ = 0;
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIFLUSH);
  // A pty may still hold bytes the flush did not see; drain what is there now.
  uint8_t scratch[256];
  while (::read(fd_, scratch, sizeof scratch) > 0) {
  }
}

bool PicBootPort::WriteAll(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

int PicBootPort::ReadByte(uint8_t& byte, int timeoutMs) {
  if (next_ < have_) {
    byte = buffer_[next_++];
    return 1;
  }
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready == 0) return 0;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      have_ = static_cast<size_t>(n);
      next_ = 1;
      byte = buffer_[0];
      return 1;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // POLLHUP on a pty whose other side is gone: nothing will come.
    if (p.revents & POLLHUP) return 0;
    return -1;
  }
}
