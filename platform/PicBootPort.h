#pragma once
// Raw serial port of the bootloader library: 8 data bits, no parity, one stop bit, no flow
// control, any bit rate the driver takes. POSIX termios, no event loop needed.
#include <cstddef>
#include <cstdint>
#include <string>

class PicBootPort {
 public:
  PicBootPort() = default;
  ~PicBootPort();
  PicBootPort(const PicBootPort&) = delete;
  PicBootPort& operator=(const PicBootPort&) = delete;

  bool Open(const std::string& path, int32_t bitRate);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  void DiscardInput();
  bool WriteAll(const uint8_t* data, size_t size);
  // One byte within timeoutMs: 1 read, 0 time-out, -1 error.
  int ReadByte(uint8_t& byte, int timeoutMs);

 private:
  int fd_ = -1;
  uint8_t buffer_[512];
  size_t have_ = 0;
  size_t next_ = 0;
};

// Sets a bit rate termios has no constant for (termios2), such as 14400 and 56000, on an
// open tty. False when the driver refuses it.
bool PicBootSetBitRate(int fd, int32_t bitRate);
