#pragma once
// The simulator's end of the serial line: a pseudo-terminal whose slave side the master
// opens through a symbolic link. The simulator keeps the slave open itself, so the line
// stays usable while no master is connected, and reads the master's line settings from the
// terminal attributes the master set.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct SimLine {
  int baud = 0;  // bits per second, 0 when the terminal speed is not a known one
  char parity = 'N';
  int dataBits = 8;
  int stopBits = 1;
  int BitsPerChar() const { return 1 + dataBits + (parity != 'N' ? 1 : 0) + stopBits; }
  bool operator==(const SimLine&) const = default;
};

// The line a controller's own codes call for: baud code 0..4 = 2400..38400 (other codes
// 38400), parity/stop code 0 8N1, 1 8N2, 2 8E1, 3 8O1 (other codes 8N2).
SimLine LineForDeviceCodes(int baudCode, int parityStopCode);

class SimPty {
 public:
  // Creates the pty and makes linkPath a symbolic link to its slave; an existing symbolic
  // link there is replaced, anything else is refused. Throws std::runtime_error.
  explicit SimPty(const std::string& linkPath);
  ~SimPty();
  SimPty(const SimPty&) = delete;
  SimPty& operator=(const SimPty&) = delete;

  int MasterFd() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }
  // The line settings the master has set on its end now.
  SimLine CurrentLine() const;

  // Writes all bytes. Paced: they are released together when the last of them would have
  // finished on a wire at the given line, the first starting at `start`.
  bool Write(const uint8_t* data, size_t size, bool paced, const SimLine& line,
             std::chrono::steady_clock::time_point start);

  // The port disappears: both ends close and the link is removed.
  void Vanish();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string linkPath_;
};
