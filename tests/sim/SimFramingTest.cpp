// The simulator's RTU framing on raw bytes: line noise, frames for other slaves and frames
// with a bad CRC are dropped and counted, and the next good frame is answered as usual.
#include "tests/support/SimProcess.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

Bytes WithCrc(Bytes frame) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : frame) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  frame.push_back(static_cast<uint8_t>(crc));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

// The slave end of the link at the simulator's preset line, 38400 8N2.
class RawLine {
 public:
  explicit RawLine(const QString& path) {
    fd_ = open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawLine() { close(fd_); }
  bool ok() const { return fd_ >= 0; }
  void Send(const Bytes& b) { ASSERT_EQ(write(fd_, b.data(), b.size()), ssize_t(b.size())); }
  // A reply of `size` bytes, waited for as long as a busy machine may take (10 s at the
  // most), then whatever follows it on the line within 150 ms: a reply too long shows.
  Bytes Receive(size_t size) {
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < size && std::chrono::steady_clock::now() < deadline) ReadSome(got, 10);
    while (ReadSome(got, 150)) {
    }
    return got;
  }
  // What the line holds now, without waiting.
  Bytes Pending() {
    Bytes got;
    while (ReadSome(got, 0)) {
    }
    return got;
  }

 private:
  // Appends what arrives within waitMs; false when nothing did.
  bool ReadSome(Bytes& got, int waitMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    uint8_t buf[256];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    got.insert(got.end(), buf, buf + n);
    return true;
  }

  int fd_ = -1;
};

// Waits until the simulator's counter reaches n (10 s at the most).
bool WaitCounter(SimProcess& sim, const char* counter, int64_t n) {
  return Wait::SleepUntil(
      [&] {
        const SimProcess::Counters s = sim.Stats();
        const auto it = s.find(counter);
        return it != s.end() && it->second >= n;
      },
      std::chrono::seconds(10), std::chrono::milliseconds(5));
}

struct DropCase {
  const char* name;
  Bytes frame;
  const char* counter;
};

class SimFraming : public ::testing::TestWithParam<DropCase> {};

TEST_P(SimFraming, DropsTheFrameAndAnswersTheNextGoodOne) {
  const DropCase& c = GetParam();
  SimProcess sim({"--model", "1"}, 0);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  RawLine line(sim.LinkPath());
  ASSERT_TRUE(line.ok());

  // The next frame goes only once the simulator has dropped this one: sent while it still
  // waits for the line to fall silent, it would join this one.
  line.Send(c.frame);
  ASSERT_TRUE(WaitCounter(sim, c.counter, 1)) << c.counter;
  EXPECT_TRUE(line.Pending().empty()) << "a dropped frame is not answered";
  const Bytes readModel = WithCrc({0x01, 0x03, 0x00, 0x04, 0x00, 0x01});
  line.Send(readModel);
  const Bytes reply = WithCrc({0x01, 0x03, 0x02, 0x00, 0x01});
  EXPECT_EQ(line.Receive(reply.size()), reply);

  const SimProcess::Counters s = sim.Stop();
  EXPECT_EQ(s.at(c.counter), 1) << c.counter;
  EXPECT_EQ(s.at("requests"), 1);
  EXPECT_EQ(s.at("answered"), 1);
}

Bytes BadCrc() {
  Bytes b = WithCrc({0x01, 0x03, 0x00, 0x04, 0x00, 0x01});
  b.back() ^= 0x55;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SimFraming,
    ::testing::Values(DropCase{"Noise", {0x13, 0x37, 0xC0}, "ignored_noise"},
                      DropCase{"BadCrc", BadCrc(), "ignored_noise"},
                      DropCase{"OtherSlave", WithCrc({0x02, 0x03, 0x00, 0x04, 0x00, 0x01}),
                               "ignored_other_address"}),
    [](const auto& info) { return std::string(info.param.name); });

// Function codes it does not serve and reads it cannot carry get exception replies.
TEST(SimFramingExceptions, UnservedFunctionsAndBadReadsAnswerWithTheirException) {
  SimProcess sim({"--model", "1"}, 0);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();
  RawLine line(sim.LinkPath());
  ASSERT_TRUE(line.ok());
  struct Case {
    Bytes request;
    Bytes reply;
  };
  const Case cases[] = {
      {WithCrc({0x01, 0x04, 0x00, 0x00, 0x00, 0x01}), WithCrc({0x01, 0x84, 0x01})},
      {WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x00}), WithCrc({0x01, 0x83, 0x03})},
      {WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x7E}), WithCrc({0x01, 0x83, 0x03})},
      {WithCrc({0x01, 0x03, 0x10, 0x00, 0x00, 0x01}), WithCrc({0x01, 0x83, 0x02})},
      {WithCrc({0x01, 0x06, 0x10, 0x00, 0x00, 0x01}), WithCrc({0x01, 0x86, 0x02})},
  };
  for (const Case& c : cases) {
    line.Send(c.request);
    EXPECT_EQ(line.Receive(c.reply.size()), c.reply);
  }
}

}  // namespace
