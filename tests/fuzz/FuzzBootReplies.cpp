// The bootloader library's handling of device answers on arbitrary line bytes: packets read
// one after another from the bytes (as successive attempts would), each checked against a
// request the input chooses and handed into a buffer of exactly the room the caller has.
// It aborts when a result is not one of the library's codes, a packet does not survive its
// own framing again, the check disagrees with what the request asks of an answer, or the copy
// gives other bytes or another count than the reply holds; AddressSanitizer catches a write
// past the buffer, UndefinedBehaviorSanitizer a null pointer handed to memcpy.
//
// Input: kind (0 any answer, 1 the command echoed, 2 a read's echo and data), command, count
// of a read or receive limit, three address bytes, then the line bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/PicBoot.h"
#include "platform/PicBootFrame.h"
#include "platform/PicBootReply.h"

using PicBootReply::Bytes;
using PicBootReply::Expect;

namespace {

// What the request asks of an answer, worked out here on its own.
bool Fits(Expect expect, const Bytes& request, const Bytes& reply) {
  if (expect == Expect::Anything) return true;
  if (reply.empty() || reply[0] != request[0]) return false;
  if (expect == Expect::Command) return true;
  if (reply.size() != 5u + request[1]) return false;
  for (size_t i = 1; i < 5; ++i)
    if (reply[i] != request[i]) return false;
  return true;
}

void CheckCopy(const Bytes& reply, size_t first, size_t room) {
  // Exactly the room the caller has, on the heap, so a write past it is caught.
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[room > 0 ? room : 1]);
  const int16_t copied = PicBootReply::CopyOut(reply, first, buffer.get(), room);
  const size_t count = reply.size() > first ? reply.size() - first : 0;
  if (count > room) {
    if (copied != PicBoot::PicBootReplyTooLong) std::abort();
    return;
  }
  if (copied != int16_t(count)) std::abort();
  if (count > 0 && std::memcmp(buffer.get(), reply.data() + first, count) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const Expect expect = static_cast<Expect>(data[0] % 3);
  const Bytes request = {data[1], data[2], data[3], data[4], data[5]};
  const uint8_t* line = data + 6;
  const size_t lineSize = size - 6;
  size_t next = 0;
  const PicBootReply::ByteSource source = [&](uint8_t& byte) {
    if (next == lineSize) return 0;  // nothing more comes: the attempt's deadline
    byte = line[next++];
    return 1;
  };
  for (;;) {
    Bytes reply;
    const int16_t r = PicBootReply::ReadPacket(source, reply);
    if (r == PicBoot::PicBootTimeout) {
      if (next != lineSize) std::abort();  // a time-out while bytes were still there
      return 0;
    }
    if (r == PicBoot::PicBootBadChecksum || r == PicBoot::PicBootBadReply) continue;
    if (r < 0 || size_t(r) != reply.size() || reply.size() > PicBootFrame::MaxPayload)
      std::abort();
    // The packet, framed again, decodes to the same payload.
    PicBootFrame::Decoder decoder;
    PicBootFrame::Decoder::Event last = PicBootFrame::Decoder::Event::None;
    for (uint8_t b : PicBootFrame::Encode(reply)) last = decoder.Feed(b);
    if (last != PicBootFrame::Decoder::Event::Packet || decoder.Payload() != reply) std::abort();

    const bool answers = PicBootReply::Answers(expect, request, reply);
    if (answers != Fits(expect, request, reply)) std::abort();
    if (!answers) continue;
    if (expect == Expect::ReadData)
      CheckCopy(reply, 5, request[1]);
    else
      CheckCopy(reply, 0, request[2]);
  }
}
