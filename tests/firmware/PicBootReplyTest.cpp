// What the library makes of answers the boot-mode device never gives: an empty packet, an
// answer to another request, a bad checksum every time, noise before the frame, line noise
// that never stops. A peer on a real pty answers every request with the same scripted bytes,
// and may send noise without pause meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "BootloaderPty.h"
#include "firmware/BootComm.h"
#include "platform/PicBoot.h"
#include "platform/PicBootFrame.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ScriptedPeer {
 public:
  // With noise, bytes that never make a packet go out every few milliseconds, far closer
  // together than any read time-out, until StopNoise.
  explicit ScriptedPeer(Bytes answer, bool noise = false)
      : answer_(std::move(answer)), noise_(noise) {
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, name, &raw, nullptr) == 0) path_ = name;
    // A host that stops reading must not block the peer's writes (and so its stop).
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedPeer() {
    stop_ = true;
    thread_.join();
    ::close(master_);
    ::close(slave_);
  }
  const std::string& Path() const { return path_; }
  int Requests() const { return requests_; }
  void StopNoise() { noise_ = false; }

 private:
  void Serve() {
    // A lone STX, ETX and DLE among other bytes, but never STX STX: no frame ever begins.
    static const uint8_t noise[] = {0x55, 0x00, 0xFF, 0x0F, 0x33, 0xAA, 0x04, 0x05};
    PicBootFrame::Decoder decoder;
    uint8_t buffer[1024];
    while (!stop_) {
      if (noise_) {
        for (int i = 0; i < 4; ++i) {
          const ssize_t sent = ::write(master_, noise, sizeof noise);
          (void)sent;  // a full line drops noise, as a wire would
        }
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, noise_ ? 5 : 20) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      for (ssize_t i = 0; i < n; ++i) {
        if (decoder.Feed(buffer[i]) != PicBootFrame::Decoder::Event::Packet) continue;
        ++requests_;
        const ssize_t sent = ::write(master_, answer_.data(), answer_.size());
        (void)sent;
      }
    }
  }

  Bytes answer_;
  std::atomic<bool> noise_;
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

Bytes Frame(const Bytes& payload) { return PicBootFrame::Encode(payload); }

Bytes BadChecksum(const Bytes& payload) {
  Bytes frame = PicBootFrame::Encode(payload);
  frame[frame.size() - 2] ^= 0x01;
  return frame;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct ReplyCase {
  const char* name;
  Bytes answer;
  int16_t (*call)(int32_t handle);
  int16_t expected;
  int requests;  // attempts the library made
};

int16_t ReadEightBytesAt0x800(int32_t handle) {
  PicBoot::BootRecord record;
  record.Command = 1;
  record.DataLength = 8;
  record.Address = 0x800;
  uint8_t data[8];
  return PicBoot::ReadPIC(handle, record, data);
}

int16_t VersionLength(int32_t handle) {
  uint8_t buffer[10] = {0, 2};
  return PicBoot::SendGetPacket(handle, buffer, 2, 10, 3);
}

// A request on its own, then the next packet that comes.
int16_t VersionPacketApart(int32_t handle) {
  const uint8_t request[2] = {0, 2};
  if (PicBoot::SendPacket(handle, request, 2) != 2) return -100;
  uint8_t buffer[10];
  return PicBoot::GetPacket(handle, buffer, 10);
}

TEST(PicBootReplies, AnswersThatDoNotFitTheRequestAreRetriedThenFailWithTheirCode) {
  const Bytes readAt800 = {1, 8, 0x00, 0x08, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  const ReplyCase cases[] = {
      {"the right answer", Frame(readAt800), ReadEightBytesAt0x800, 8, 1},
      {"noise before the right answer", Concat({0x00, 0x0F, 0x33, 0x04, 0xFF}, Frame(readAt800)),
       ReadEightBytesAt0x800, 8, 1},
      {"an answer for another address",
       Frame({1, 8, 0x10, 0x08, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}), ReadEightBytesAt0x800,
       PicBoot::PicBootBadReply, 4},
      {"an answer with fewer bytes than asked", Frame({1, 8, 0x00, 0x08, 0x00, 1, 2, 3}),
       ReadEightBytesAt0x800, PicBoot::PicBootBadReply, 4},
      {"a bad checksum every time", BadChecksum(readAt800), ReadEightBytesAt0x800,
       PicBoot::PicBootBadChecksum, 4},
      {"an empty packet is an answer of 0 bytes", Frame({}), VersionLength, 0, 1},
      {"an empty packet, fetched apart", Frame({}), VersionPacketApart, 0, 1},
  };
  for (const ReplyCase& c : cases) {
    ScriptedPeer peer(c.answer);
    ASSERT_FALSE(peer.Path().empty());
    const int32_t handle = PicBoot::OpenPIC(peer.Path().c_str(), 38400, 250);
    ASSERT_GT(handle, 0) << c.name;
    EXPECT_EQ(c.call(handle), c.expected) << c.name;
    EXPECT_EQ(peer.Requests(), c.requests) << c.name;
    PicBoot::ClosePIC(handle);
  }
}

// Noise that never stops must not hold an attempt beyond its time-out: each attempt ends
// with a time-out and the call fails after its retries, while the noise still goes on.
TEST(PicBootReplies, SteadyLineNoiseEndsEachAttemptAndTheCallFailsAfterItsRetries) {
  const struct {
    const char* name;
    int16_t (*call)(int32_t handle);
    int requests;
  } cases[] = {
      {"record read", ReadEightBytesAt0x800, 4},
      {"raw request", VersionLength, 4},
      {"packet fetched apart", VersionPacketApart, 1},
  };
  for (const auto& c : cases) {
    ScriptedPeer peer({}, true);
    ASSERT_FALSE(peer.Path().empty());
    const int32_t handle = PicBoot::OpenPIC(peer.Path().c_str(), 38400, 250);
    ASSERT_GT(handle, 0) << c.name;
    std::future<int16_t> result = std::async(std::launch::async, c.call, handle);
    const bool ended = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    peer.StopNoise();  // lets a call held by the noise return, so the test ends either way
    EXPECT_TRUE(ended) << c.name << ": still waiting while the noise went on";
    EXPECT_EQ(result.get(), PicBoot::PicBootTimeout) << c.name;
    EXPECT_EQ(peer.Requests(), c.requests) << c.name;
    PicBoot::ClosePIC(handle);
  }
}

// The attempt's deadline leaves room for the answer's time on the line: a whole read of
// bytes that all need escaping, on the slowest line, takes far longer than the read time-out,
// and still arrives.
TEST(PicBootReplies, AWholeAnswerOnASlowLineIsTakenThoughItOutlastsTheReadTimeout) {
  BootloaderPty pty(BootloaderOptions{}, 2400);
  for (uint32_t a = 0x800; a < 0x880; ++a) pty.Device().SetProgramByte(a, PicBootFrame::DLE);
  const int32_t handle = PicBoot::OpenPIC(pty.Path().c_str(), 2400, 250);
  ASSERT_GT(handle, 0);
  PicBoot::BootRecord record;
  record.Command = 1;
  record.DataLength = 128;
  record.Address = 0x800;
  uint8_t data[128] = {};
  EXPECT_EQ(PicBoot::ReadPIC(handle, record, data), 128);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 128), std::vector<uint8_t>(128, PicBootFrame::DLE));
  PicBoot::ClosePIC(handle);
}

// The bootloader answered, but with nothing: no version to show, so no bootloader found.
TEST(PicBootReplies, AVersionAnswerOfNoBytesGivesEmptyText) {
  ScriptedPeer peer(Frame({}));
  BootComm::BootPortHandle = PicBoot::OpenPIC(peer.Path().c_str(), 38400, 250);
  ASSERT_GT(BootComm::BootPortHandle, 0);
  EXPECT_EQ(BootComm::ReadBootVersion(), QString());
  EXPECT_EQ(BootComm::ReadBootloaderId(), -1);
  PicBoot::ClosePIC(BootComm::BootPortHandle);
  BootComm::BootPortHandle = -1;
}

}  // namespace
