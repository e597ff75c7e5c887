#pragma once
// How the bootloader library takes the device's answers: one packet of the framing
// (PicBootFrame.h) read from a source of line bytes, whether it answers the request it came
// for, and its bytes handed into the caller's buffer. Apart from the port, so any bytes can be
// put through it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace PicBootReply {

using Bytes = std::vector<uint8_t>;

// The next line byte: 1 a byte, 0 none before the attempt's deadline, -1 a read error.
using ByteSource = std::function<int(uint8_t& byte)>;

// Reads until a packet ends: the payload's size with the payload in reply, or
// PicBootTimeout, PicBootReadFailed, PicBootBadChecksum, or PicBootBadReply for a frame longer
// than any answer.
int16_t ReadPacket(const ByteSource& next, Bytes& reply);

// What a reply must hold to answer its request: anything; the request's command first;
// for a read, the request's command, count and address, then exactly count data bytes.
enum class Expect { Anything, Command, ReadData };
bool Answers(Expect expect, const Bytes& request, const Bytes& reply);

// Copies the reply's bytes from position first on into buffer, which has room for room bytes:
// their count, or PicBootReplyTooLong (nothing copied) when they do not fit.
int16_t CopyOut(const Bytes& reply, size_t first, uint8_t* buffer, size_t room);

}  // namespace PicBootReply
