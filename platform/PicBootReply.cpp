/*
 * Turns line bytes from any source into one decoded reply packet, checks that reply against the
 * request it answers, and copies its payload into a caller's buffer. ReadPacket pulls bytes one at
 * a time through the ByteSource until the frame decoder reports an event. Answers and CopyOut then
 * work only on the returned vector, so neither needs a port.
 */
#include "PicBootReply.h"

#include <algorithm>
#include <cstring>

#include "PicBoot.h"
#include "PicBootFrame.h"

namespace PicBootReply {

int16_t ReadPacket(const ByteSource& next, Bytes& reply) {
  // A fresh decoder on each call, so nothing half-read from an earlier packet is carried into this
  // one; the first time-out, read error or decoder event ends the call.
  PicBootFrame::Decoder decoder;
  for (;;) {
    uint8_t byte = 0;
    const int got = next(byte);
    if (got == 0) return PicBoot::PicBootTimeout;
    if (got < 0) return PicBoot::PicBootReadFailed;
    switch (decoder.Feed(byte)) {
      case PicBootFrame::Decoder::Event::Packet:
        reply = decoder.Payload();
        return static_cast<int16_t>(reply.size());
      case PicBootFrame::Decoder::Event::BadChecksum:
        return PicBoot::PicBootBadChecksum;
      case PicBootFrame::Decoder::Event::Overflow:
        return PicBoot::PicBootBadReply;
      case PicBootFrame::Decoder::Event::None:
        break;
    }
  }
}

bool Answers(Expect expect, const Bytes& request, const Bytes& reply) {
  switch (expect) {
    case Expect::Anything:
      return true;
    case Expect::Command:
      return !request.empty() && !reply.empty() && reply[0] == request[0];
    case Expect::ReadData:
      // Example: a request whose second byte is 8 needs a reply of exactly 13 bytes whose first
      // five bytes equal the request's first five.
      return request.size() >= 5 && reply.size() == 5u + request[1] &&
             std::equal(request.begin(), request.begin() + 5, reply.begin());
  }
  return false;
}

int16_t CopyOut(const Bytes& reply, size_t first, uint8_t* buffer, size_t room) {
  // Example: a 7-byte reply with first 5 copies 2 bytes, while first at or past the reply's end
  // gives 0 and copies nothing.
  const size_t count = reply.size() > first ? reply.size() - first : 0;
  if (count > room) return PicBoot::PicBootReplyTooLong;
  // An empty reply may have no storage at all: memcpy must not see its null pointer.
  if (count > 0) std::memcpy(buffer, reply.data() + (reply.size() - count), count);
  return static_cast<int16_t>(count);
}

}  // namespace PicBootReply
