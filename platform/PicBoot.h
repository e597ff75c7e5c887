#pragma once
// The serial-bootloader library: owns the serial port to a PIC18 serial bootloader and the
// framing on the wire (PicBootFrame.h). Every call blocks until its transfer is done.
//
// Host payload: command, count, address bits 0-7, 8-15, 16-23, then data. The device
// answers with a packet whose payload starts with the same command; reads echo command,
// count and address before the data. A reply that is not whole by the attempt's deadline,
// that has a bad checksum, or that does not answer the request is retried; a transfer makes
// 1 + MaxRetries attempts. The deadline is the read time-out given to OpenPIC plus the time
// the request and the longest answer it allows take on the line at the bit rate; bytes that
// keep coming without making a packet (line noise) do not extend it.
//
// Failure codes (every call returns one of these instead of a count on failure):
//   -1  PicBootBadHandle       handle not open (0, -1 or closed)
//   -2  PicBootOpenFailed      the port could not be opened or set up
//   -3  PicBootBadBitRate      bit rate 0 or negative
//   -4  PicBootWriteFailed     writing to the port failed
//   -5  PicBootReadFailed      reading from the port failed
//   -6  PicBootTimeout         no reply on the last attempt
//   -7  PicBootBadChecksum     the reply of the last attempt had a bad checksum
//   -8  PicBootBadReply        the reply of the last attempt did not answer the request
//   -9  PicBootReplyTooLong    the reply holds more bytes than the receive limit
//   -10 PicBootBadArgument     null buffer, a length the packet cannot carry, a data length
//                              that is not whole write blocks
//   -12 PicBootVerifyMismatch  VerifyPIC: the device holds other bytes than the buffer
#include <cstddef>
#include <cstdint>

namespace PicBoot {

enum : int16_t {
  PicBootBadHandle = -1,
  PicBootOpenFailed = -2,
  PicBootBadBitRate = -3,
  PicBootWriteFailed = -4,
  PicBootReadFailed = -5,
  PicBootTimeout = -6,
  PicBootBadChecksum = -7,
  PicBootBadReply = -8,
  PicBootReplyTooLong = -9,
  PicBootBadArgument = -10,
  PicBootVerifyMismatch = -12,
};

// The transfer record of ReadPIC, WritePIC and VerifyPIC: 12 bytes, little-endian,
// fields at fixed offsets, padding 0.
struct BootRecord {
  uint8_t Command = 0;
  uint8_t DataLength = 0;
  uint8_t Padding[2] = {0, 0};
  int32_t Address = 0;          // device address: byte address / BytesPerAddress
  uint8_t BytesPerBlock = 1;    // write block size of program writes
  uint8_t BytesPerAddress = 1;
  uint16_t MaxRetries = 3;
};
static_assert(sizeof(BootRecord) == 12);
static_assert(offsetof(BootRecord, Command) == 0);
static_assert(offsetof(BootRecord, DataLength) == 1);
static_assert(offsetof(BootRecord, Address) == 4);
static_assert(offsetof(BootRecord, BytesPerBlock) == 8);
static_assert(offsetof(BootRecord, BytesPerAddress) == 9);
static_assert(offsetof(BootRecord, MaxRetries) == 10);

// portName: "COM<n>" names the port the way the Modbus master does (Mbaxp::DevicePathForPort);
// anything else is taken as the path of a serial device. Returns a handle > 0 or a failure code.
int32_t OpenPIC(const char* portName, int32_t bitRate, int32_t readTimeoutMs);
int32_t ClosePIC(int32_t handle);

// Sends one framed packet of the first length bytes of payload.
int16_t SendPacket(int32_t handle, const uint8_t* payload, uint16_t length);
// Waits for one packet; writes at most limit payload bytes to buffer; returns their count.
int16_t GetPacket(int32_t handle, uint8_t* buffer, uint16_t limit);
// Sends sendLength bytes of buffer as one request and writes the answer into the same buffer
// from its first byte (at most receiveLimit bytes); returns the answer's length.
int16_t SendGetPacket(int32_t handle, uint8_t* buffer, uint16_t sendLength,
                      uint16_t receiveLimit, uint16_t retries);

// Reads record.DataLength bytes from record.Address with record.Command; returns the count.
int16_t ReadPIC(int32_t handle, BootRecord& record, uint8_t* data);
// Writes record.DataLength bytes; the packet's count is in blocks of BytesPerBlock. 1 = done.
int16_t WritePIC(int32_t handle, BootRecord& record, const uint8_t* data);
// Reads back with record.Command and compares: the count (>= 0) when equal, -12 when not.
int16_t VerifyPIC(int32_t handle, BootRecord& record, const uint8_t* data);

}  // namespace PicBoot
